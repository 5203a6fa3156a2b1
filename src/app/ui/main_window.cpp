#include "app/ui/main_window.h"
#include "app/ui/message_boxes.h"

#include "app/ui/window_key_filter.h"
#include "view/effect_filters.h"

#include "app/shell/command_states.h"
#include "app/shell/navigation.h"
#include "app/shell/window_texts.h"
#include "controls/ui/zek_image_button.h"
#include "imaging/bitmap.h"
#include "imaging/plugins/load_plugins.h"
#include "platform/album_association.h"
#include "platform/processes.h"
#include "platform/program_icons.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "imaging/memory_budget.h"
#include "thumbs/common_helpers.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace qm::app {
using namespace shell;


namespace {

// Buttons in theme order (B-1 … B-14) with their hints and commands.
struct ButtonSpec {
    const char *name;
    const char16_t *hint;
    const char *command;
};
const ButtonSpec kButtons[14] = {
    {"btnFileOpen", u"ファイルを開く", "FileOpen"},
    {"btnChangeMode", u"次のモードへ変更", "ProcChangeMode"},
    {"btnSlideShow", u"スライドショー", "SlideShow"},
    {"btnSaveFile", u"名前をつけて保存", "ProcSaveRename"},
    {"btnDeleteFile", u"このファイルを削除", "ProcDelete"},
    {"btnZoomIn", u"ズームイン", "FilterZoomIn"},
    {"btnZoomOut", u"ズームアウト", "FilterZoomOut"},
    {"btnOrgSize", u"オリジナルサイズで表示", "ProcOrgSize"},
    {"btnFitWindow", u"ウインドウサイズで表示", "ProcFitWindow"},
    {"btnPrev", u"前のページ", "ProcPrevPage"},
    {"btnNext", u"次のページ", "ProcNextPage"},
    {"btnQuillmere", u"クイルミアビュアーについて", "AboutQuillmereViewer"},
    {"btnAboveFolder", u"上のフォルダへ移動", ""},
    {"btnAlbumBgm", u"BGMの設定", "SetAlbumBgm"},
};

}  // namespace

TQuillmereViewerForm::TQuillmereViewerForm(const QString &programFolder, const CommandLine &commandLine)
    : context_(programFolder) {
    setWindowTitle(QStringLiteral("Quillmere Viewer"));
    resize(672, 520);
    new WindowKeyFilter(this, [this](QKeyEvent *event) { return handleWindowKey(event); });
    connect(&views_, &ModeViews::imageLayoutChanged, this, [this] {
        UpdateTitle();
        UpdateStatusBar();
    });
    connect(&views_, &ModeViews::thumbDoubleClicked, this, &TQuillmereViewerForm::ThumbDblClick);
    connect(&views_, &ModeViews::folderChosen, this, &TQuillmereViewerForm::TreeFolderChanged);
    connect(&views_, &ModeViews::folderGridChanged, this, [this] {
        if (state_.mode != dmThumbnail) return;
        updatePageNumber();
        UpdateStatusBar();
    });
    connect(&views_, &ModeViews::bgmError, this, &TQuillmereViewerForm::showBgmError);
    if (context_.config.Load() != TQuillmereViewerConfigration::LoadResult::Loaded)
        QMessageBox::warning(this, QStringLiteral("Quillmere Viewer"), context_.config.loadMessage());
    imaging::SetMemoryBudget(context_.config.readMemoryBudgetBytes());

    buildMenus();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenuArea();
    layout->addWidget(menuArea_);
    titleArea_ = new QWidget(central);
    titleArea_->setFixedHeight(24);
    layout->addWidget(titleArea_);
    container_ = new QScrollArea(central);
    container_->setFrameShape(QFrame::NoFrame);
    container_->setFocusPolicy(Qt::NoFocus);  // the window handles the arrow keys
    layout->addWidget(container_, 1);
    setCentralWidget(central);
    buildPopupMenu();
    for (int i = 0; i < 3; ++i) {
        statusPanels_[size_t(i)] = new QLabel(this);
        statusBar()->addWidget(statusPanels_[size_t(i)], i == 2 ? 1 : 0);
    }
    statusPanels_[0]->setMinimumWidth(150);  // widened to their text by UpdateStatusBar
    statusPanels_[1]->setMinimumWidth(120);

    state_.target = commandLine.target;  // before the theme: the splash picture is for starts without a target
    state_.albumItem = commandLine.albumItem;
    state_.albumPosition = commandLine.position;
    LoadGeneralSettings();
    // A name with an extension names a file: a folder called "my.pics" is a missing file.
    if (!state_.target.isEmpty() && !LowerExtension(state_.target).isEmpty() && !QFileInfo(state_.target).isFile()) {
        ShowError(this, QString::fromUtf16(kMissingFileMessage));
        state_.target.clear();
    }
    if (!state_.target.isEmpty()) {
        OpenTarget();
    } else {
        showSplash();
        platform::RegisterAlbumAssociation(QCoreApplication::applicationFilePath());
        const GeneralSettings general = context_.config.readGeneral();
        state_.target = TQuillmereViewerConfigration::resolveDefaultFolder(general.defaultFolder);
        if (general.defaultMode == QStringLiteral("サムネイルモード")) enterMode(dmThumbnail);
        else if (general.defaultMode == QStringLiteral("エクスプローラモード")) enterMode(dmExplorer);
    }
    // The start's folder joins the recent folders (the menu shows it from the next rebuild on).
    if (!state_.target.isEmpty()) context_.config.SaveOpenHistory(shell::AddRecentFolder(context_.config.readOpenHistory(), state_.target));
}

TQuillmereViewerForm::~TQuillmereViewerForm() {
    delete splash_;  // a window closed within the splash's four seconds takes it along
}

QAction *TQuillmereViewerForm::addAction(const QString &name, const QString &caption,
                                         void (TQuillmereViewerForm::*handler)()) {
    return addAction(name, caption, handler ? std::function<void()>([this, handler] { (this->*handler)(); }) : nullptr);
}

QAction *TQuillmereViewerForm::addAction(const QString &name, const QString &caption, std::function<void()> handler) {
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (handler) {
        connect(action, &QAction::triggered, this, std::move(handler));
    } else {
        unbuiltCommands_.insert(name);  // comes with later work: stays disabled in every mode
        action->setEnabled(false);
    }
    actions_.insert(name, action);
    return action;
}

void TQuillmereViewerForm::buildMenus() {
    QMenu *file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(addAction(QStringLiteral("FileOpen"), QStringLiteral("ファイルを開く(&O)"), &TQuillmereViewerForm::fileOpen));
    actions_[QStringLiteral("FileOpen")]->setStatusTip(QStringLiteral("新規ファイルを開きます"));
    file->addAction(addAction(QStringLiteral("Reload"), QStringLiteral("再読込み(&R)"), &TQuillmereViewerForm::reload));
    file->addAction(addAction(QStringLiteral("ProcSave"), QStringLiteral("上書き保存(&V)"), &TQuillmereViewerForm::saveOver));
    file->addAction(addAction(QStringLiteral("ProcSaveRename"), QStringLiteral("名前をつけて保存(&S)"), &TQuillmereViewerForm::saveAs));
    file->addSeparator();
    file->addAction(addAction(QStringLiteral("ProcCopy"), QStringLiteral("コピー(&C)"), &TQuillmereViewerForm::copyFile));
    file->addAction(addAction(QStringLiteral("ProcRename"), QStringLiteral("名前を変更(&N)"), &TQuillmereViewerForm::renameFile));
    file->addAction(addAction(QStringLiteral("ProcDelete"), QStringLiteral("削除(&D)"), &TQuillmereViewerForm::deleteFile));
    file->addSeparator();
    file->addAction(addAction(QStringLiteral("ShowImageInfo"), QStringLiteral("イメージ情報(&I)"), &TQuillmereViewerForm::showImageInfo));
    file->addAction(addAction(QStringLiteral("MakeContactSheet"), QStringLiteral("コンタクトシートを作成(&C)"), nullptr));
    file->addAction(addAction(QStringLiteral("SetPrint"), QStringLiteral("印刷(&P)"), nullptr));
    file->addAction(addAction(QStringLiteral("SetIndexPrint"), QStringLiteral("インデックス印刷(&I)"), nullptr));
    file->addSeparator();
    file->addAction(addAction(QStringLiteral("ProcMakeAlbum"), QStringLiteral("アルバムファイルの作成(&A)"), nullptr));
    file->addAction(addAction(QStringLiteral("ProcAlbumItemExp"), QStringLiteral("アルバムアイテム一括保存(&B)"), &TQuillmereViewerForm::albumItemExp));
    file->addAction(addAction(QStringLiteral("SetAlbumBgm"), QStringLiteral("BGMの設定(&B)"), &TQuillmereViewerForm::setAlbumBgm));
    file->addSeparator();
    recentMenu_ = file->addMenu(QStringLiteral("最近開いたフォルダ"));
    execMenu_ = file->addMenu(QStringLiteral("設定したソフトを開く"));
    file->addSeparator();
    file->addAction(addAction(QStringLiteral("SelfClose"), QStringLiteral("終了(&X)"), &TQuillmereViewerForm::close_));

    QMenu *image = menuBar()->addMenu(QStringLiteral("画像(&I)"));
    image->addAction(addAction(QStringLiteral("ProcRollBack"), QStringLiteral("元に戻す(&R)"), &TQuillmereViewerForm::rollback));
    image->addAction(addAction(QStringLiteral("RectMode"), QStringLiteral("範囲選択モード(&U)"), &TQuillmereViewerForm::toggleRectMode));
    actions_[QStringLiteral("RectMode")]->setCheckable(true);
    actions_[QStringLiteral("RectMode")]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
    image->addSeparator();
    image->addAction(addAction(QStringLiteral("ProcLeftRotate"), QStringLiteral("左回転(&L)"), &TQuillmereViewerForm::rotateLeft));
    image->addAction(addAction(QStringLiteral("ProcRightRotate"), QStringLiteral("右回転(&R)"), &TQuillmereViewerForm::rotateRight));
    image->addAction(addAction(QStringLiteral("ProcCustomRotate"), QStringLiteral("角度を指定して回転(&R)"), &TQuillmereViewerForm::customRotate));
    image->addAction(addAction(QStringLiteral("ProcRotateMirror"), QStringLiteral("ミラー反転(&M)"), &TQuillmereViewerForm::mirror));
    image->addAction(addAction(QStringLiteral("ProcRotateTopBottom"), QStringLiteral("上下反転(&U)"), &TQuillmereViewerForm::flip));
    QMenu *filters = image->addMenu(QStringLiteral("イメージフィルタ"));
    filters->setObjectName(QString::fromUtf16(shell::kFilterMenu));
    using view::EffectFilter;
    static const struct {
        const char *name;
        const char16_t *caption;
        EffectFilter filter;
    } filterCommands[] = {{"FilterBlur", u"ぼかし(&B)", EffectFilter::Blur},
                          {"FilterMonochrome", u"モノクロ(&M)", EffectFilter::Monochrome},
                          {"FilterSepia", u"セピア調(&S)", EffectFilter::Sepia},
                          {"FilterMosaic", u"モザイク(&Z)", EffectFilter::Mosaic},
                          {"FilterNega", u"ネガ(&N)", EffectFilter::Negative},
                          {"FilterGizaMosaic", u"ギザギザモザイク(&G)", EffectFilter::GizaMosaic},
                          {"FilterBright", u"ブライト(&B)", EffectFilter::Bright}};
    for (const auto &f : filterCommands) {
        filters->addAction(addAction(QString::fromLatin1(f.name), QString::fromUtf16(f.caption),
                                     [this, filter = f.filter] { runFilter(filter); }));
    }
    filters->addSeparator();
    filters->addAction(addAction(QStringLiteral("SetImageFilter"), QStringLiteral("イメージフィルタ設定(&F)"), &TQuillmereViewerForm::filterSettings));
    image->addAction(addAction(QStringLiteral("ProcDrawText"), QStringLiteral("テキストの挿入(&T)"), &TQuillmereViewerForm::drawText));

    QMenu *options = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    options->addAction(addAction(QStringLiteral("SetStayOnTop"), QStringLiteral("常に手前に表示(&A)"), &TQuillmereViewerForm::toggleStayOnTop));
    actions_[QStringLiteral("SetStayOnTop")]->setCheckable(true);
    options->addAction(addAction(QStringLiteral("ProcMinimize"), QStringLiteral("最小化する(&Z)"), &TQuillmereViewerForm::showMinimized_));
    options->addAction(addAction(QStringLiteral("SlideShow"), QStringLiteral("スライドショー(&S)"), nullptr));
    options->addAction(addAction(QStringLiteral("SystemSetting"), QStringLiteral("クイルミアビュアーの設定(&C)"), nullptr));

    QMenu *view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    view->addAction(addAction(QStringLiteral("ProcChangeMode"), QStringLiteral("次のモードに変更(&M)"), &TQuillmereViewerForm::NextMode));
    static const struct {
        const char *name;
        const char16_t *caption;
        TDisplayMode mode;
    } modeCommands[] = {{"ProcChangeModeImage", u"イメージモードに変更(&I)", dmImage},
                        {"ProcChangeModeThumb", u"サムネイルモードに変更(&T)", dmThumbnail},
                        {"ProcChangeModeExproler", u"エクスプローラモードに変更(&E)", dmExplorer}};
    for (const auto &m : modeCommands) {
        view->addAction(addAction(QString::fromLatin1(m.name), QString::fromUtf16(m.caption), [this, mode = m.mode] {
            if (state_.mode != dmNone && state_.mode != mode) enterMode(mode);
        }));
    }
    view->addSeparator();
    static const struct {
        const char *name;
        const char16_t *caption;
        bool TModeLayout::*flag;
    } barCommands[] = {{"SetMenuBar", u"メニューバー", &TModeLayout::MenuBar},
                       {"SetMenuArea", u"メニューボタンエリア", &TModeLayout::MenuArea},
                       {"SetTitleArea", u"タイトルエリア", &TModeLayout::TitleArea},
                       {"SetStatusBar", u"ステータスバー", &TModeLayout::StatusBar}};
    for (const auto &b : barCommands) {
        QAction *a = addAction(QString::fromLatin1(b.name), QString::fromUtf16(b.caption), [this, flag = b.flag] { toggleBar(flag); });
        a->setCheckable(true);
        view->addAction(a);
    }
    view->addSeparator();
    view->addAction(addAction(QStringLiteral("FilterZoomIn"), QStringLiteral("ズームイン(&I)"), &TQuillmereViewerForm::zoomIn));
    view->addAction(addAction(QStringLiteral("FilterZoomOut"), QStringLiteral("ズームアウト(&O)"), &TQuillmereViewerForm::zoomOut));
    view->addAction(addAction(QStringLiteral("ProcOrgSize"), QStringLiteral("オリジナルサイズで表示(&O)"), &TQuillmereViewerForm::orgSize));
    view->addAction(addAction(QStringLiteral("ProcFitWindow"), QStringLiteral("ウインドウサイズに合わせて表示(&F)"), &TQuillmereViewerForm::fitWindow));
    // The keypad's + and − reach these too: a keypad key that matches nothing is tried as the plain key.
    actions_[QStringLiteral("FilterZoomIn")]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Plus));
    actions_[QStringLiteral("FilterZoomOut")]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    actions_[QStringLiteral("ProcOrgSize")]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    view->addSeparator();
    view->addAction(addAction(QStringLiteral("ProcFirstPage"), QStringLiteral("最初のページ(&F)"), &TQuillmereViewerForm::firstPage));
    view->addAction(addAction(QStringLiteral("ProcPrevPage"), QStringLiteral("前のページ(&P)"), &TQuillmereViewerForm::prevPage));
    view->addAction(addAction(QStringLiteral("ProcNextPage"), QStringLiteral("次のページ(&N)"), &TQuillmereViewerForm::nextPage));
    view->addAction(addAction(QStringLiteral("ProcLastPage"), QStringLiteral("最後のページ(&L)"), &TQuillmereViewerForm::lastPage));

    QMenu *help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    help->addAction(addAction(QStringLiteral("ProcHelp"), QStringLiteral("ヘルプ(&H)"), &TQuillmereViewerForm::showHelp));
    help->addAction(addAction(QStringLiteral("ProcToStudioZek"), QStringLiteral("スタジオゼク・オフィシャルウェブサイト(&S)"),
                              &TQuillmereViewerForm::openWebPage));
    help->addAction(addAction(QStringLiteral("AboutQuillmereViewer"), QStringLiteral("クイルミアビュアーについて(&A)"), &TQuillmereViewerForm::about));

    // Shortcuts of actions that are only in menus stop working while the menu bar is hidden;
    // held by the window as well, their keys work in every layout.
    for (const char *name : {"RectMode", "FilterZoomIn", "FilterZoomOut", "ProcOrgSize"})
        QWidget::addAction(actions_[QString::fromLatin1(name)]);
}

void TQuillmereViewerForm::buildMenuArea() {
    menuArea_ = new QWidget(this);
    menuArea_->setObjectName(QStringLiteral("pnlMenu"));
    menuArea_->setFixedHeight(33);
    auto *row = new QHBoxLayout(menuArea_);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    for (int i = 0; i < 14; ++i) {
        auto *button = new controls::TZekImageButton(menuArea_);
        button->setObjectName(QString::fromLatin1(kButtons[i].name));
        button->setToolTip(QString::fromUtf16(kButtons[i].hint));
        button->setBackColor(Qt::white);
        button->setNeutralAlpha(100);
        const QString name = button->objectName();
        button->setAlphaState(name != QLatin1String("btnSaveFile") && name != QLatin1String("btnDeleteFile") &&
                              name != QLatin1String("btnSlideShow") && name != QLatin1String("btnQuillmere") &&
                              name != QLatin1String("btnAlbumBgm"));
        button->setFixedSize(32, 31);
        const QString command = QString::fromLatin1(kButtons[i].command);
        connect(button, &QAbstractButton::clicked, this, [this, command] {
            if (QAction *a = actions_.value(command); a && a->isEnabled()) a->trigger();
        });
        buttons_[size_t(i)] = button;
        if (i == 9) {  // the page-number box sits between the page buttons and the rest
            pageNo_ = new QLineEdit(menuArea_);
            pageNo_->setObjectName(QStringLiteral("edtPageNo"));
            pageNo_->setReadOnly(true);
            pageNo_->setFocusPolicy(Qt::NoFocus);
            pageNo_->setFixedWidth(70);
            pageNo_->setAlignment(Qt::AlignCenter);
            row->addWidget(pageNo_);
        }
        if (i < 12) row->addWidget(button);
        else button->hide();  // the title area's buttons show with the folder and album modes
    }
    row->addStretch(1);
    menuTitle_ = new QLabel(menuArea_);
    menuTitle_->setObjectName(QStringLiteral("imgMenuSubTitle"));
    row->addWidget(menuTitle_);
}

void TQuillmereViewerForm::LoadGeneralSettings() {
    const GeneralSettings general = context_.config.readGeneral();
    ApplyThemeFile(QDir(context_.programFolder).filePath(QStringLiteral("data/resources/") + general.theme), context_.look,
                   state_.target.isEmpty());
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (!context_.look.buttons[i].isNull()) buttons_[i]->SetPictures(context_.look.buttons[i]);
    if (!context_.look.menuBackground.isNull()) {  // the theme's background, tiled
        QPalette palette = menuArea_->palette();
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(context_.look.menuBackground)));
        menuArea_->setPalette(palette);
        menuArea_->setAutoFillBackground(true);
    }
    if (expTitle_) applyTitleAreaLook();  // a theme applied again after the settings dialog
    if (!context_.look.menuTitle.isNull()) {
        menuTitle_->setPixmap(QPixmap::fromImage(context_.look.menuTitle));
        menuTitle_->setFixedSize(context_.look.menuTitle.size());  // never cut: left out instead (fitMenuTitle)
    }
    const SusiePluginSettings susie = context_.config.readSusiePlugin();
    imaging::StartSusiePlugins(context_.plugins, context_.programFolder, susie);
    const QString ext = LowerExtension(state_.target);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpe") ||
        ext == QLatin1String(".bmp")) {
        // Pictures the viewer always reads itself: their first frame does not wait for the plug-in helper.
        QTimer::singleShot(0, this, [this, susie] { context_.susieExts = imaging::SusiePluginExtsOf(context_.plugins, susie); });
    } else {
        context_.susieExts = imaging::SusiePluginExtsOf(context_.plugins, susie);
    }
    RebuildExecSoftMenu();
    RebuildRecentFolderMenu();
}

// A start without a target shows the theme's splash picture for four
// seconds, frameless and on top, centred on the screen.
void TQuillmereViewerForm::showSplash() {
    if (context_.look.splash.isNull()) return;
    auto *splash = new QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->setObjectName(QStringLiteral("FrmSplash"));
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->setPixmap(QPixmap::fromImage(context_.look.splash));
    splash->setFixedSize(432, 88);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - QPoint(216, 44));
    splash->show();
    splash_ = splash;
    QTimer::singleShot(4000, splash, [this, splash] {
        splash->close();
        context_.look.splash = QImage();  // the splash picture is dropped once the splash closes
        splash_ = nullptr;
    });
}

void TQuillmereViewerForm::RebuildRecentFolderMenu() {
    recentMenu_->clear();
    const QStringList folders = context_.config.readOpenHistory();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        QAction *entry = recentMenu_->addAction(RecentFolderCaption(folders[i], int(i) + 1));
        connect(entry, &QAction::triggered, this, [this, folder = folders[i]] {
            openFolder_ = folder;  // the open dialog starts there
            fileOpen();
        });
    }
}

void TQuillmereViewerForm::RebuildExecSoftMenu() {
    execMenu_->clear();
    QList<int> slotNumbers;
    QStringList names, paths;
    for (int slot = 1; slot <= kExecSoftSlots; ++slot) {
        const ExecSoftSettings program = context_.config.readExecSoft(slot);
        if (program.name.isEmpty()) continue;
        slotNumbers.append(slot);
        names.append(program.name);
        paths.append(program.path);
    }
    // Each program's entry shows the desktop's icon for it.
    const QList<QImage> icons = platform::ProgramIcons(paths);
    for (qsizetype i = 0; i < slotNumbers.size(); ++i) {
        const int slot = slotNumbers[i];
        QAction *entry = execMenu_->addAction(QIcon(QPixmap::fromImage(icons[i])),
                                              ExecSoftCaption(slot, names[i]));
        connect(entry, &QAction::triggered, this, [this, slot] { ExecSoftClick(slot); });
    }
}

void TQuillmereViewerForm::ExecSoftClick(int slot) {
    const ExecSoftSettings program = context_.config.readExecSoft(slot);
    // The current file as one argument (a folder as target gives none).
    const QStringList arguments = LowerExtension(state_.target).isEmpty() ? QStringList() : QStringList{state_.target};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = platform::StartProgram(program.path, arguments);
    QApplication::restoreOverrideCursor();
    if (!started) ShowError(this, QString::fromUtf16(kLaunchFailedMessage));
}

void TQuillmereViewerForm::OpenTarget() {
    const ModeDecision decision = DecideMode(state_.target, state_.albumItem, state_.mode, context_.susieExts);
    if (decision.unsupported)
        ShowError(this, QString::fromUtf16(kUnsupportedFileMessage));
    enterMode(decision.mode);
}

void TQuillmereViewerForm::enterMode(TDisplayMode mode) {
    if (state_.mode == dmAlbum && mode != dmAlbum && views_.albumPanel()) views_.albumPanel()->StopAll();  // its music ends with the mode
    clearSizeRules();  // each mode sets its own
    state_.mode = mode;
    if (mode == dmImage || mode == dmAlbumPage) {
        views_.StopBackgroundLoading();
        EnterImageMode();
    } else if (mode == dmThumbnail) {
        EnterThumbnailMode();
    } else if (mode == dmAlbum) {
        EnterAlbumMode();
    } else {
        views_.StopBackgroundLoading();
        showModeTitle(TitleFor(mode, state_.target, 100).caption);
    }
    UpdateTitle();
    UpdateStatusBar();
    UpdateButtonStates();
    updatePageNumber();
}

// The scroll box's pop-up menu: the window's own commands, grouped.
void TQuillmereViewerForm::buildPopupMenu() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("popupMenu"));
    const auto group = [this](const QString &title, std::initializer_list<const char *> names) {
        QMenu *menu = title.isEmpty() ? popup_ : popup_->addMenu(title);
        for (const char *name : names) menu->addAction(actions_.value(QString::fromLatin1(name)));
        return menu;
    };
    group(QStringLiteral("モードチェンジ"), {"ProcChangeMode", "ProcChangeModeImage", "ProcChangeModeThumb", "ProcChangeModeExproler"});
    group(QStringLiteral("ページ移動"), {"ProcFirstPage", "ProcPrevPage", "ProcNextPage", "ProcLastPage"});
    group(QStringLiteral("表示"), {"SetMenuBar", "SetMenuArea", "SetTitleArea", "SetStatusBar"});
    popup_->addSeparator();
    group(QString(), {"Reload", "RectMode", "ProcRollBack"});
    group(QStringLiteral("ズーム"), {"FilterZoomIn", "FilterZoomOut", "ProcOrgSize", "ProcFitWindow"})
        ->setObjectName(QString::fromUtf16(shell::kPopupZoomMenu));
    group(QStringLiteral("回転／反転"), {"ProcLeftRotate", "ProcRightRotate", "ProcCustomRotate", "ProcRotateMirror", "ProcRotateTopBottom"})
        ->setObjectName(QString::fromUtf16(shell::kPopupTurnMenu));
    group(QString(), {"ProcDrawText"});
    if (auto *filters = findChild<QMenu *>(QString::fromUtf16(shell::kFilterMenu))) popup_->addMenu(filters);
    popup_->addSeparator();
    group(QString(), {"ProcMakeAlbum", "ProcAlbumItemExp"});
    group(QString(), {"MakeContactSheet", "SlideShow", "SystemSetting"});
    popup_->addSeparator();
    group(QString(), {"SelfClose"});
    container_->viewport()->installEventFilter(this);  // right clicks on the view reach the viewport
}

void TQuillmereViewerForm::scrollView(int pixels) {
    QScrollBar *bar = container_->verticalScrollBar();
    bar->setValue(bar->value() + pixels);  // the scroll bar clamps it
}

bool TQuillmereViewerForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == container_->viewport() && event->type() == QEvent::ContextMenu) {
        popup_->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    const bool onView = watched == container_->viewport() || watched == views_.imageArea();
    if (onView && event->type() == QEvent::Wheel && state_.inImageModes()) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0) scrollView(delta < 0 ? kScrollStep : -kScrollStep);  // towards the user: down
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TQuillmereViewerForm::showModeTitle(const QString &title) {
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    QLabel &label = views_.modeTitle();
    label.setText(title);
    showInContainer(&label, true);
}

void TQuillmereViewerForm::EnterImageMode() {
    if (!views_.imageArea()) {
        if (QWidget *previous = container_->takeWidget()) {  // kept, not deleted by the scroll box
            previous->hide();
            previous->setParent(this);
        }
        views_.makeImageArea(container_);
    }
    showInContainer(views_.imageArea(), false);
    if (!imageSettingsRead_) {  // read once per settings cycle
        const ImageShowSettings s = context_.config.readImageShow();
        desktopCenter_ = s.desktopCenter;
        imageLayout_ = s.layout;
        views_.applyImageSettings(s);
        QPalette palette = container_->palette();
        palette.setColor(QPalette::Window, imaging::colorFromTColor(s.backColor));
        container_->setPalette(palette);
        container_->setAutoFillBackground(true);
        imageSettingsRead_ = true;
    }
    views_.imageArea()->setViewMode(views_.fitsPictures() ? view::avmFitWindow : view::avmNomal);
    applyBars(imageLayout_);
    if (state_.mode == dmAlbumPage) {
        views_.imageArea()->setCommentSetting(context_.config.readAlbumComment());
        views_.imageArea()->setCommentVisible(true);
        views_.imageArea()->ShowAlbum(state_.target, std::max(state_.albumItem, 0), state_.albumPosition);
        PlaceWindow();
        return;
    }
    QString file = state_.target;
    if (LowerExtension(state_.target).isEmpty()) {  // a folder: its first picture
        const auto first = FindFirstPicture(state_.target, context_.susieExts);
        if (!first) {
            enterMode(dmThumbnail);
            return;
        }
        file = *first;
    }
    views_.imageArea()->setTargetDir(QFileInfo(file).absolutePath());
    views_.imageArea()->LoadImage(file);
    state_.target = file;
    FitWindowToContent();
    PlaceWindow();
}

QString TQuillmereViewerForm::statusText(int panel) const { return statusPanels_[size_t(panel)]->text(); }

void TQuillmereViewerForm::UpdateTitle() {
    const int zoom = views_.imageArea() && state_.inImageModes() ? views_.imageArea()->Zoom() : 100;
    const QString path = state_.mode == dmAlbumPage && views_.imageArea() ? views_.imageArea()->FileName() : state_.target;
    const WindowTitle title = TitleFor(state_.mode, path, zoom);
    setWindowTitle(title.caption);
    QGuiApplication::setApplicationDisplayName(QString());
}

void TQuillmereViewerForm::UpdateStatusBar() {
    QSize shown;
    int64_t bytes = 0;
    int count = 0;
    if (state_.inImageModes() && views_.imageArea()) {
        shown = views_.imageArea()->size();
        bytes = state_.mode == dmAlbumPage ? views_.imageArea()->ImageInfo().FileSize : GetFileSizeOf(state_.target);
    } else if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        shown = panel->size();
        count = panel->Items().Count();
        bytes = GetFileSizeOf(state_.target);
    }
    const auto panels = StatusPanels(state_.mode, shown, count, bytes, state_.target);
    static constexpr int kPanelWidths[2] = {150, 120};
    for (size_t i = 0; i < 3; ++i) {
        statusPanels_[i]->setText(panels[i]);
        // The first two panels keep their widths, or more: their text is never cut.
        if (i < 2) statusPanels_[i]->setMinimumWidth(std::max(kPanelWidths[i], statusPanels_[i]->sizeHint().width()));
    }
}

void TQuillmereViewerForm::UpdateButtonStates() {
    if (state_.mode == dmNone) return;
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it)
        if (const auto enabled = shell::CommandEnabledIn(it.key(), state_.mode); enabled && !unbuiltCommands_.contains(it.key()))
            it.value()->setEnabled(*enabled);
    for (QMenu *menu : findChildren<QMenu *>())
        if (const auto enabled = shell::CommandEnabledIn(menu->objectName(), state_.mode)) menu->menuAction()->setEnabled(*enabled);
    actions_[QStringLiteral("ProcRollBack")]->setEnabled(state_.inImageModes() && views_.imageArea() && views_.imageArea()->CanImageRollback());
    for (const char *name : {"SetMenuBar", "SetMenuArea", "SetStatusBar"})
        actions_[QString::fromLatin1(name)]->setEnabled(currentLayout() != nullptr);
    for (size_t i = 0; i < buttons_.size(); ++i) {
        QAction *a = actions_.value(QString::fromLatin1(kButtons[i].command));
        buttons_[i]->setBtnEnable(a && a->isEnabled());
    }
    buttons_[12]->setBtnEnable(state_.mode == dmThumbnail);  // the parent-folder button has no command of its own
}

void TQuillmereViewerForm::updatePageNumber() {
    if (state_.inImageModes() && views_.imageArea()) {
        pageNo_->setText(QStringLiteral("%1/%2").arg(views_.imageArea()->ImageIndex() + 1).arg(views_.imageArea()->MaxPageNo()));
    } else if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        const int count = panel->PageCount();  // first: in folder mode it also sets the page number
        pageNo_->setText(QStringLiteral("%1/%2").arg(panel->PageNo()).arg(count));
    } else {
        pageNo_->clear();
    }
}

QString TQuillmereViewerForm::pageNumberText() const { return pageNo_->text(); }

void TQuillmereViewerForm::MovePage(PageMove move) {
    if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        savedPosition_ = pos();
        bool moved = false;
        switch (move) {
        case PageMove::First: moved = panel->FirstPage(); break;
        case PageMove::Previous: moved = panel->PrevPage(); break;
        case PageMove::Next: moved = panel->NextPage(); break;
        case PageMove::Last: moved = panel->LastPage(); break;
        }
        if (!moved) return;
        UpdateTitle();
        updatePageNumber();
        UpdateStatusBar();
        container_->verticalScrollBar()->setValue(0);
        return;
    }
    if (!state_.inImageModes() || !views_.imageArea() || views_.imageArea()->MaxPageNo() < 1) return;
    savedPosition_ = pos();  // with "fixation" the window stays where the user put it while paging
    QApplication::setOverrideCursor(Qt::WaitCursor);
    views_.imageArea()->setImageIndex(MovePageIndex(move, views_.imageArea()->ImageIndex(), views_.imageArea()->MaxPageNo()));
    if (state_.mode == dmImage) state_.target = views_.imageArea()->FileName();
    UpdateTitle();
    updatePageNumber();
    // The window fits each new picture and is placed by the mode's rule again.
    FitWindowToContent();
    PlaceWindow();
    UpdateStatusBar();
    UpdateButtonStates();
    QApplication::restoreOverrideCursor();
}

void TQuillmereViewerForm::NextMode() {
    const TDisplayMode next = shell::NextMode(state_.mode);
    if (next == dmThumbnail && LowerExtension(state_.target).size() > 0) state_.target = QFileInfo(state_.target).absolutePath();
    if (next != dmNone) enterMode(next);
}

void TQuillmereViewerForm::closeEvent(QCloseEvent *event) {
    // Every worker is told to stop before any is waited for, so that they wind down together.
    views_.RequestStop();
    // The panel's size is the thumbnail mode's own: kept only when closing in that mode.
    if (views_.keepsFolderPanelSize() && views_.folderPanel() && state_.mode == dmThumbnail &&
        !context_.config.SaveThumbShowSize(views_.folderPanel()->size()))
        ReportSettingsNotSaved(this, context_.config);
    QMainWindow::closeEvent(event);
}

// A new size changes how many thumbnails fit a page, and the shown size.
void TQuillmereViewerForm::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    fitMenuTitle();
    if (state_.mode == dmNone) return;
    updatePageNumber();
    UpdateStatusBar();
}

bool TQuillmereViewerForm::handleWindowKey(QKeyEvent *event) {
    // Edit boxes keep the keys that move within their text.
    const bool typing = IsTextInput(QApplication::focusWidget());
    switch (event->key()) {
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((event->modifiers() & Qt::ShiftModifier) && state_.mode == dmThumbnail) {
            ParentFolder();
            return true;
        }
        return false;
    case Qt::Key_Backspace:  // the parent folder, as Shift+Enter; edit boxes keep it
        if (typing || state_.mode != dmThumbnail) return false;
        ParentFolder();
        return true;
    case Qt::Key_F1: NextMode(); return true;
    case Qt::Key_Left:
        if (typing) return false;
        MovePage(PageMove::Previous);
        return true;
    case Qt::Key_Right:
        if (typing) return false;
        MovePage(PageMove::Next);
        return true;
    case Qt::Key_Up: scrollView(-kScrollStep); return true;
    case Qt::Key_Down: scrollView(kScrollStep); return true;
    case Qt::Key_Space:
        if (!typing && state_.mode == dmAlbumPage && views_.imageArea() && !(event->modifiers() & Qt::ControlModifier)) {
            views_.imageArea()->setCommentVisible(!views_.imageArea()->CommentVisible());
            return true;
        }
        return false;
    default: return false;
    }
}

}  // namespace qm::app
