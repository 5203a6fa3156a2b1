#include "app/ui/main_window.h"

#include "app/ui/message_boxes.h"
#include "app/ui/window_key_filter.h"
#include "explorer/ui/exp_album_tab.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "imaging/pixels/memory_budget.h"
#include "imaging/plugins/load_plugins.h"
#include "platform/desktop_files.h"
#include "settingsdialog/ui/system_setting_dialog.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>

namespace qm::app {
using namespace shell;

TQuillmereViewerForm::TQuillmereViewerForm(const QString &programFolder, const CommandLine &commandLine)
    : context_(programFolder) {
    setWindowTitle(QStringLiteral("Quillmere Viewer"));
    resize(672, 520);
    new WindowKeyFilter(this, [this](QKeyEvent *event) { return handleWindowKey(event); });
    unsaved_.setSaver([this] { return files_.saveBeforeLeaving(); });
    connectViews();
    if (context_.config.Load() != TQuillmereViewerConfigration::LoadResult::Loaded)
        QMessageBox::warning(this, QStringLiteral("Quillmere Viewer"), context_.config.loadMessage());
    imaging::SetMemoryBudget(context_.config.readMemoryBudgetBytes());

    layout_.container()->viewport()->installEventFilter(this);  // right clicks on the view reach the viewport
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
        if (general.defaultMode == QStringLiteral("サムネイルモード"))
            modes_.enterMode(dmThumbnail);
        else if (general.defaultMode == QStringLiteral("エクスプローラモード"))
            modes_.enterMode(dmExplorer);
    }
    // The start's folder joins the recent folders (the menu shows it from the next rebuild on).
    if (!state_.target.isEmpty())
        context_.config.SaveOpenHistory(shell::AddRecentFolder(context_.config.readOpenHistory(), state_.target));
}

void TQuillmereViewerForm::connectViews() {
    connect(&views_, &ModeViews::imageLayoutChanged, this, [this] {
        texts_.UpdateTitle();
        texts_.UpdateStatusBar();
    });
    connect(&views_, &ModeViews::imagePictureShown, this, [this] {
        // A page move names its picture once the picture is there.
        if (state_.mode == dmImage) state_.target = views_.imageArea()->FileName();
        layout_.pictureShown();
        texts_.UpdateTitle();
        texts_.UpdatePageNumber();
        texts_.UpdateStatusBar();
        commands_.UpdateButtonStates(state_.mode);
    });
    connect(&views_, &ModeViews::thumbDoubleClicked, this,
            [this](TZekThumbItem *item) { navigation_.ThumbDblClick(item); });
    connect(&views_, &ModeViews::folderChosen, this, [this](const QString &folder) { modes_.FolderChosen(folder); });
    connect(&views_, &ModeViews::folderGridChanged, this, [this] {
        if (state_.mode != dmThumbnail) return;
        texts_.UpdatePageNumber();
        texts_.UpdateStatusBar();
    });
    connect(&views_, &ModeViews::bgmError, this, [this](const QString &message) { ShowError(this, message); });
    connect(&views_, &ModeViews::explorerPositionChanged, this, [this] {
        if (state_.mode != dmExplorer) return;
        texts_.UpdatePageNumber();
        texts_.UpdateStatusBar();
    });
    layout_.titleArea().onAddressEntered = [this](const QString &folder) {
        FolderTree *tree = views_.folderTree();
        if (!tree || !tree->selectFolder(folder)) modes_.TreeFolderChanged(folder);
    };
    connect(&views_, &ModeViews::explorerGoUp, this, [this] { ParentFolder(); });
    connect(&views_, &ModeViews::albumBuilderSettingsRequested, this,
            [this] { SystemSetting(settingsdialog::TFrmSystemSetting::kMakeAlbumPage); });
    connect(&views_, &ModeViews::explorerDeleteRequested, this, [this] { files_.deleteFile(); });
}

TQuillmereViewerForm::~TQuillmereViewerForm() {
    delete splash_;  // a window closed within the splash's four seconds takes it along
}

void TQuillmereViewerForm::LoadGeneralSettings() {
    const GeneralSettings general = context_.config.readGeneral();
    ApplyThemeFile(QDir(context_.programFolder).filePath(QStringLiteral("data/resources/") + general.theme),
                   context_.look, state_.target.isEmpty());
    commands_.setButtonPictures(context_.look.buttons);
    layout_.applyTheme();
    const SusiePluginSettings susie = context_.config.readSusiePlugin();
    imaging::StartSusiePlugins(context_.plugins, context_.programFolder, susie);
    // The start waits only for plug-ins that could decide its target (none
    // for a JPEG or BMP); the whole list follows when the last has loaded.
    context_.susieExts = imaging::SusiePluginExtsFor(context_.plugins, susie, state_.target);
    context_.plugins.whenLoaded([this, susie] {
        QMetaObject::invokeMethod(
            this,
            [this, susie] {
                if (context_.plugins.loading()) return;  // a newer loading tells when it ends
                context_.susieExts = imaging::SusiePluginExtsOf(context_.plugins, susie);
            },
            Qt::QueuedConnection);
    });
    programs_.RebuildExecSoftMenu();
    files_.RebuildRecentFolderMenu();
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

bool TQuillmereViewerForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == layout_.container()->viewport() && event->type() == QEvent::ContextMenu) {
        commands_.popup()->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (event->type() == QEvent::Wheel && watched && watched == views_.panelOf(state_.mode)) {
        wheelPages(static_cast<QWheelEvent *>(event)->angleDelta().y());
        return true;
    }
    // A middle click on the window, its view or a panel, and a double-click on the image area, start the slide show.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
        QTimer::singleShot(0, this, [this] { StartSlideShow(); });  // once the press has been handled
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == views_.imageArea() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        QTimer::singleShot(0, this, [this] { StartSlideShow(); });
        return true;
    }
    const bool onView = watched == layout_.container()->viewport() || watched == views_.imageArea();
    if (onView && event->type() == QEvent::Wheel && state_.inImageModes()) {
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0) layout_.scrollBy(delta < 0 ? kScrollStep : -kScrollStep);  // towards the user: down
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// A thumbnail page has no scroll bar to move: the wheel turns the pages, towards the user the next
// one. Fine-grained wheels turn a page once their turns make a notch.
// Enter in the explorer frame's fields moves on as Tab does; the album's file name is checked first.
// The lists and the address box keep their Enter.
bool TQuillmereViewerForm::explorerEnterMovesFocus() {
    QWidget *focus = QApplication::focusWidget();
    explorer_ui::TExpAreaFrame *frame = views_.explorerFrame();
    if (!focus || !frame || !frame->pages().isAncestorOf(focus)) return false;
    if (focus->objectName() == QLatin1String("edtAlbumFileNm") && !frame->albumTab().CheckNames()) return true;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(focus, &tab);
    return true;
}

void TQuillmereViewerForm::wheelPages(int delta) {
    wheelTurned_ += delta;
    while (std::abs(wheelTurned_) >= QWheelEvent::DefaultDeltasPerStep) {
        const bool towardsUser = wheelTurned_ < 0;
        wheelTurned_ += towardsUser ? QWheelEvent::DefaultDeltasPerStep : -QWheelEvent::DefaultDeltasPerStep;
        MovePage(towardsUser ? PageMove::Next : PageMove::Previous);
    }
}

void TQuillmereViewerForm::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::MiddleButton) StartSlideShow();
    QMainWindow::mousePressEvent(event);
}

void TQuillmereViewerForm::closeEvent(QCloseEvent *event) {
    if (!unsaved_.mayLeavePicture()) {  // Esc, the close button and 終了 alike
        event->ignore();
        return;
    }
    // Every worker is told to stop before any is waited for, so that they wind down together.
    views_.RequestStop();
    if (views_.explorerFrame()) views_.explorerFrame()->StopWorkers();
    // The panel's size is the thumbnail mode's own: kept only when closing in that mode.
    if (views_.keepsFolderPanelSize() && views_.folderPanel() && state_.mode == dmThumbnail &&
        !context_.config.SaveThumbShowSize(views_.folderPanel()->size()))
        ReportSettingsNotSaved(this, context_.config);
    if (views_.keepsExplorerSize() && views_.explorerFrame() && state_.mode == dmExplorer &&
        !context_.config.SaveExpShowSize(views_.explorerFrame()->size()))
        ReportSettingsNotSaved(this, context_.config);
    QMainWindow::closeEvent(event);
}

void TQuillmereViewerForm::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    layout_.frameMoved();
}

// A new size changes how many thumbnails fit a page, and the shown size.
void TQuillmereViewerForm::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    layout_.fitMenuTitle();
    if (state_.mode == dmNone) return;
    texts_.UpdatePageNumber();
    texts_.UpdateStatusBar();
}

void TQuillmereViewerForm::toggleStayOnTop() {
    setWindowFlag(Qt::WindowStaysOnTopHint, commands_.isChecked(QStringLiteral("SetStayOnTop")));
    show();
}

bool TQuillmereViewerForm::handleWindowKey(QKeyEvent *event) {
    // Edit boxes keep the keys that move within their text.
    const bool typing = IsTextInput(QApplication::focusWidget());
    switch (event->key()) {
        case Qt::Key_Escape:
            close();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if ((event->modifiers() & Qt::ShiftModifier) && (state_.mode == dmThumbnail || state_.mode == dmExplorer)) {
                ParentFolder();
                if (state_.mode == dmExplorer) views_.explorerFrame()->list().setFocus();
                return true;
            }
            return state_.mode == dmExplorer && explorerEnterMovesFocus();
        case Qt::Key_Backspace:  // the parent folder, as Shift+Enter; edit boxes keep it
            if (typing || (state_.mode != dmThumbnail && state_.mode != dmExplorer)) return false;
            ParentFolder();
            return true;
        case Qt::Key_F1:
            NextMode();
            return true;
        case Qt::Key_Left:
            if (typing || state_.mode == dmExplorer) return false;  // the explorer's list moves its focus
            MovePage(PageMove::Previous);
            return true;
        case Qt::Key_Right:
            if (typing || state_.mode == dmExplorer) return false;
            MovePage(PageMove::Next);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The explorer's lists move their own selection; Shift+Up leaves an archive.
            if (state_.mode == dmExplorer) return false;
            layout_.scrollBy(event->key() == Qt::Key_Up ? -kScrollStep : kScrollStep);
            return true;
        case Qt::Key_Space:
            if (view::TZekImageArea *area = views_.imageArea();
                !typing && state_.mode == dmAlbumPage && area && !(event->modifiers() & Qt::ControlModifier)) {
                area->setCommentVisible(!area->CommentVisible());
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace qm::app
