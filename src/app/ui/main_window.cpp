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
    connect(&views_, &ModeViews::folderChosen, this, [this](const QString &folder) { modes_.TreeFolderChanged(folder); });
    connect(&views_, &ModeViews::folderGridChanged, this, [this] {
        if (state_.mode != dmThumbnail) return;
        texts_.UpdatePageNumber();
        UpdateStatusBar();
    });
    connect(&views_, &ModeViews::bgmError, this, [this](const QString &message) { ShowError(this, message); });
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
        if (general.defaultMode == QStringLiteral("サムネイルモード")) modes_.enterMode(dmThumbnail);
        else if (general.defaultMode == QStringLiteral("エクスプローラモード")) modes_.enterMode(dmExplorer);
    }
    // The start's folder joins the recent folders (the menu shows it from the next rebuild on).
    if (!state_.target.isEmpty()) context_.config.SaveOpenHistory(shell::AddRecentFolder(context_.config.readOpenHistory(), state_.target));
}

TQuillmereViewerForm::~TQuillmereViewerForm() {
    delete splash_;  // a window closed within the splash's four seconds takes it along
}

void TQuillmereViewerForm::LoadGeneralSettings() {
    const GeneralSettings general = context_.config.readGeneral();
    ApplyThemeFile(QDir(context_.programFolder).filePath(QStringLiteral("data/resources/") + general.theme), context_.look,
                   state_.target.isEmpty());
    commands_.setButtonPictures(context_.look.buttons);
    layout_.applyTheme();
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

void TQuillmereViewerForm::RebuildExecSoftMenu() {
    commands_.menu(MainMenu::Programs)->clear();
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
        QAction *entry = commands_.menu(MainMenu::Programs)->addAction(QIcon(QPixmap::fromImage(icons[i])),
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

void TQuillmereViewerForm::OpenTarget() { modes_.OpenTarget(); }

bool TQuillmereViewerForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == layout_.container()->viewport() && event->type() == QEvent::ContextMenu) {
        commands_.popup()->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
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

void TQuillmereViewerForm::UpdateTitle() { texts_.UpdateTitle(); }

void TQuillmereViewerForm::UpdateStatusBar() { texts_.UpdateStatusBar(); }

void TQuillmereViewerForm::UpdateButtonStates() {
    commands_.UpdateButtonStates(state_.mode);
}

void TQuillmereViewerForm::MovePage(PageMove move) {
    if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        layout_.savePosition();
        bool moved = false;
        switch (move) {
        case PageMove::First: moved = panel->FirstPage(); break;
        case PageMove::Previous: moved = panel->PrevPage(); break;
        case PageMove::Next: moved = panel->NextPage(); break;
        case PageMove::Last: moved = panel->LastPage(); break;
        }
        if (!moved) return;
        UpdateTitle();
        texts_.UpdatePageNumber();
        UpdateStatusBar();
        layout_.scrollToTop();
        return;
    }
    if (!state_.inImageModes() || !views_.imageArea() || views_.imageArea()->MaxPageNo() < 1) return;
    layout_.savePosition();  // with "fixation" the window stays where the user put it while paging
    QApplication::setOverrideCursor(Qt::WaitCursor);
    views_.imageArea()->setImageIndex(MovePageIndex(move, views_.imageArea()->ImageIndex(), views_.imageArea()->MaxPageNo()));
    if (state_.mode == dmImage) state_.target = views_.imageArea()->FileName();
    UpdateTitle();
    texts_.UpdatePageNumber();
    // The window fits each new picture and is placed by the mode's rule again.
    layout_.FitWindowToContent();
    layout_.PlaceWindow();
    UpdateStatusBar();
    UpdateButtonStates();
    QApplication::restoreOverrideCursor();
}

void TQuillmereViewerForm::NextMode() { modes_.NextMode(); }

void TQuillmereViewerForm::closeEvent(QCloseEvent *event) {
    // Every worker is told to stop before any is waited for, so that they wind down together.
    views_.RequestStop();
    // The panel's size is the thumbnail mode's own: kept only when closing in that mode.
    if (views_.keepsFolderPanelSize() && views_.folderPanel() && state_.mode == dmThumbnail &&
        !context_.config.SaveThumbShowSize(views_.folderPanel()->size()))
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
    UpdateStatusBar();
}

void TQuillmereViewerForm::toggleStayOnTop() {
    setWindowFlag(Qt::WindowStaysOnTopHint, commands_.isChecked(QStringLiteral("SetStayOnTop")));
    show();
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
    case Qt::Key_Up: layout_.scrollBy(-kScrollStep); return true;
    case Qt::Key_Down: layout_.scrollBy(kScrollStep); return true;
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
