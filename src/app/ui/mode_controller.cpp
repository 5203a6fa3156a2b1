/*
 * Switches the window between its display modes. A target, a command or the mode cycle leads to
 * enterMode, which winds down the mode being left, stores the new one in the shared state and
 * calls its entry method. The entry makes or reuses its view, reads its settings if this cycle has
 * not yet done so, and puts the view in the scroll box; the title, status bar, buttons and page
 * box are refreshed afterwards. The target in the shared state is both read and rewritten on the
 * way: a file may become its folder, or a folder its first picture. Settings are read after the
 * view exists, because they are written straight into it.
 */
#include "app/ui/mode_controller.h"

#include "app/shell/navigation.h"
#include "app/shell/window_texts.h"
#include "app/ui/command_table.h"
#include "app/ui/message_boxes.h"
#include "app/ui/mode_views.h"
#include "app/ui/status_texts.h"
#include "app/ui/unsaved_edits.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_state.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "imaging/pixels/bitmap.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <utility>

namespace qm::app {
using namespace shell;

namespace {
// The size EnterAlbumMode gives the panel at each entry, before the album is loaded and the window
// fitted; ModeViews::content later takes the album's size from the panel itself.
constexpr QSize kAlbumPanelSize{800, 600};
}  // namespace

ModeController::ModeController(QWidget &window, ViewerContext &context, WindowState &state, ModeViews &views,
                               WindowLayout &layout, StatusTexts &texts, CommandTable &commands, UnsavedEdits &unsaved)
    : window_(window),
      context_(context),
      state_(state),
      views_(views),
      layout_(layout),
      texts_(texts),
      commands_(commands),
      unsaved_(unsaved) {}

void ModeController::OpenTarget() {
    const ModeDecision decision = DecideMode(state_.target, state_.albumItem, state_.mode, context_.susieExts);
    // An unsupported target still gets the mode decided for it, once the box is closed.
    if (decision.unsupported) ShowError(&window_, QString::fromUtf16(kUnsupportedFileMessage));
    enterMode(decision.mode);
}

void ModeController::NextMode() {
    const TDisplayMode next = shell::NextMode(state_.mode);
    // With no next mode the question is not asked at all. The target is changed only after the
    // user agrees, so a refusal leaves both mode and target as they were.
    if (next == dmNone || !unsaved_.mayLeavePicture()) return;
    // The thumbnail mode lists a folder, so a file target such as /pics/a.jpg becomes /pics here.
    if (next == dmThumbnail && !LowerExtension(state_.target).isEmpty())
        state_.target = QFileInfo(state_.target).absolutePath();
    enterMode(next);
}

// The current mode too: its entry runs again (placement, bars, a fresh view).
void ModeController::ChangeMode(TDisplayMode mode) {
    if (state_.mode != dmNone && unsaved_.mayLeavePicture()) enterMode(mode);
}

void ModeController::enterMode(TDisplayMode mode) {
    // Must be read before state_.mode is overwritten below.
    const bool again = state_.mode == mode;
    // The old value is put back at the end, not false, because calls nest. When the image entry
    // falls back to thumbnails, the inner call finds true and restores true, so FolderChosen stays
    // quiet until the outermost call restores false.
    const bool outer = std::exchange(entering_, true);  // an entry may enter another mode instead
    if (state_.mode == dmAlbum && mode != dmAlbum && views_.albumPanel())
        views_.albumPanel()->StopAll();  // its music ends with the mode
    if (state_.mode == dmExplorer && mode != dmExplorer && views_.explorerFrame())
        views_.explorerFrame()->StopWorkers();   // the pages it would fill are hidden
    layout_.clearSizeRules();                    // each mode sets its own
    layout_.setMaximiseButton(mode != dmAlbum);  // the album window keeps the size of its page
    // Set before the entry method runs: EnterImageMode and TreeFolderChanged branch on it.
    state_.mode = mode;
    if (mode == dmImage || mode == dmAlbumPage) {
        // The other entry methods stop the loads themselves; EnterImageMode leaves that to its
        // caller.
        views_.StopBackgroundLoading();
        EnterImageMode();
    } else if (mode == dmThumbnail) {
        EnterThumbnailMode(again);
    } else if (mode == dmAlbum) {
        EnterAlbumMode();
    } else if (mode == dmExplorer) {
        EnterExplorerMode();
    } else {
        views_.StopBackgroundLoading();
        showModeTitle(TitleFor(mode, state_.target, 100).caption);
    }
    texts_.UpdateTitle();
    texts_.UpdateStatusBar();
    // Uses the state and not `mode`, since the entry may have moved on: a folder without pictures
    // entered as dmImage is dmThumbnail by now.
    commands_.UpdateButtonStates(state_.mode);
    texts_.UpdatePageNumber();
    entering_ = outer;
}

// The modes whose views come later show their name in place of a view.
void ModeController::showModeTitle(const QString &title) {
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    QLabel &label = views_.modeTitle();
    label.setText(title);
    layout_.showInContainer(&label, true);
}

void ModeController::readImageModeSettings() {
    const ImageShowSettings settings = context_.config.readImageShow();
    layout_.setCentredOnDesktop(settings.desktopCenter);
    layout_.setRecord(dmImage, settings.layout);
    views_.applyImageSettings(settings);
    imageSettingsRead_ = true;
}

// The scroll box around a picture or an album page.
QColor ModeController::pictureBackColor() const {
    // Read from the configuration at each call, so the album mode can use it without the image
    // settings having been applied.
    return imaging::colorFromTColor(context_.config.readImageShow().backColor);
}

void ModeController::EnterImageMode() {
    if (!views_.imageArea()) {
        layout_.releaseView();  // kept, not deleted by the scroll box
        views_.makeImageArea(layout_.container());
    }
    view::TZekImageArea &area = *views_.imageArea();
    layout_.showInContainer(&area, false);
    // Has to come after makeImageArea, because applyImageSettings writes to the area, and before
    // setViewMode, which depends on the fit option read here.
    if (!imageSettingsRead_) readImageModeSettings();
    layout_.setViewBackground(pictureBackColor());
    area.setViewMode(views_.fitsPictures() ? view::avmFitWindow : view::avmNomal);
    layout_.applyBars();
    if (state_.mode == dmAlbumPage) {
        area.setCommentSetting(context_.config.readAlbumComment());
        area.setCommentVisible(true);
        // A negative item number becomes 0, the first index.
        area.ShowAlbum(state_.target, std::max(state_.albumItem, 0), state_.albumPosition);
        if (!window_.isVisible()) area.WaitUntilShown();
        layout_.PlaceWindow();
        return;
    }
    QString file = state_.target;
    if (LowerExtension(state_.target).isEmpty()) {  // a folder: its first picture
        const auto first = FindFirstPicture(state_.target, context_.susieExts);
        if (!first) {
            // The nested call runs a whole mode entry of its own; the return keeps the rest of
            // this one from loading a picture under the thumbnail mode.
            enterMode(dmThumbnail);
            return;
        }
        file = *first;
    }
    area.setTargetDir(QFileInfo(file).absolutePath());
    // From here on the target is the picture, and the other modes derive the folder from it.
    state_.target = file;
    layout_.fitToNextPicture();
    area.LoadImage(file);
    // A window not shown yet waits for its first picture, so that it first appears at its size.
    if (!window_.isVisible()) area.WaitUntilShown();
}

// The panel's cells, the cache and the bars.
void ModeController::readFolderModeSettings() {
    const ThumbShowSettings show = context_.config.readThumbShow();
    layout_.setRecord(dmThumbnail, show.layout);
    views_.applyFolderSettings(show, context_.config.readThumbnail(), context_.config.readCacheSystem());
    folderSettingsRead_ = true;
}

// The tree's notice is ignored while a mode is entered, so the listing comes from the direct
// TreeFolderChanged call near the end. That call is skipped when the tree could select the folder,
// another mode was current before, and the panel already holds this path.
void ModeController::EnterThumbnailMode(bool again) {
    views_.StopBackgroundLoading();
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    if (!LowerExtension(state_.target).isEmpty()) state_.target = QFileInfo(state_.target).absolutePath();
    TZekImagePanel &panel = views_.makeFolderPanel();
    // There is one tree for two modes; the explorer may have taken it.
    views_.placeFolderTree(dmThumbnail);
    // The theme's look goes first, so that the settings read next can lay the user's wallpaper
    // over it.
    views_.applyPanelLook(panel);
    if (!folderSettingsRead_) readFolderModeSettings();
    layout_.setViewBackground(imaging::colorFromTColor(context_.look.backColor));
    layout_.showInContainer(views_.folderView(), true);
    layout_.applyBars();
    layout_.SetupTitleArea();
    layout_.FitWindowToContent();
    layout_.PlaceWindow();
    // A folder the tree cannot show is still listed; entered again, the folder is listed anew.
    if (!views_.folderTree()->selectFolder(state_.target) || again ||
        QDir::cleanPath(panel.path()) != QDir::cleanPath(state_.target))
        TreeFolderChanged(state_.target);
    panel.setFocus();
}

void ModeController::readExplorerModeSettings() {
    const ExpShowSettings show = context_.config.readExpShow();
    layout_.setRecord(dmExplorer, show.layout);
    views_.applyExplorerSettings(show, context_.config.readExplorer(), context_.config.readCacheSystem());
    explorerSettingsRead_ = true;
}

void ModeController::EnterExplorerMode() {
    views_.StopBackgroundLoading();
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    explorer_ui::TExpAreaFrame &frame = views_.makeExplorerFrame();
    views_.placeFolderTree(dmExplorer);
    if (!explorerSettingsRead_) readExplorerModeSettings();
    frame.pages().setCurrentIndex(0);
    layout_.setViewBackground(frame.palette().color(QPalette::Window));
    layout_.showInContainer(views_.explorerView(), true);
    layout_.applyBars();
    layout_.SetupTitleArea();
    layout_.FitWindowToContent();
    layout_.PlaceWindow();
    // Unlike the thumbnail entry, this leaves the target itself alone: showExplorerFolder needs
    // the archive's full path to open it.
    const QString folder =
        LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath();
    views_.folderTree()->selectFolder(folder);
    showExplorerFolder(folder);
    // Undoes the pause that StopBackgroundLoading put on the list above.
    frame.list().ResumeThumbnails();
    if (!frame.archiveShown()) frame.list().setFocus();
}

void ModeController::showExplorerFolder(const QString &folder) {
    explorer_ui::TExpAreaFrame &frame = *views_.explorerFrame();
    frame.CloseArchive();
    frame.list().ShowFolder(folder);
    layout_.titleArea().showAddress(folder);
    // With the target /a/x.zip, showing /a selects and opens the archive, while showing /b only
    // lists the folder. Both sides are made absolute before they are compared.
    if (!LowerExtension(state_.target).isEmpty() && IsArchiveFile(state_.target) &&
        QFileInfo(state_.target).absolutePath() == QFileInfo(folder).absoluteFilePath()) {
        frame.list().SelectPath(state_.target);
        frame.OpenIfArchive(state_.target);
    }
}

void ModeController::readAlbumModeSettings() {
    const AlbumShowSettings show = context_.config.readAlbumShow();
    layout_.setRecord(dmAlbum, show.layout);
    views_.albumPanel()->AlbumLoadBgmPlay = show.playBgm;
    layout_.setCentredOnDesktop(true);  // an album's windows are centred on the desktop
    albumSettingsRead_ = true;
}

void ModeController::EnterAlbumMode() {
    views_.StopBackgroundLoading();
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    TZekImagePanel &panel = views_.makeAlbumPanel();
    if (!albumSettingsRead_) readAlbumModeSettings();
    views_.applyPanelLook(panel);
    panel.setFixedSize(kAlbumPanelSize);
    layout_.setViewBackground(pictureBackColor());  // seen where the window is larger than the page
    layout_.showInContainer(&panel, false);
    layout_.applyBars();
    // enterMode sets the title again at the end; this call changes it before the album is loaded.
    texts_.UpdateTitle();
    panel.LoadPath(state_.target);
    panel.update();
    layout_.SetupTitleArea();
    layout_.FitWindowToContent();
    layout_.PlaceWindow();
}

void ModeController::FolderChosen(const QString &folder) {
    if (!entering_) TreeFolderChanged(folder);
}

void ModeController::TreeFolderChanged(const QString &folder) {
    // Override cursors are stacked, so a return added before the restore at the end would leave
    // the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    views_.StopBackgroundLoading();
    const QString targetFolder =
        LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath();
    // A file target survives when its own folder is chosen: /a/x.jpg stays for /a, but becomes /b
    // for /b. Cleaning the paths makes /a/ and /a equal.
    if (QDir::cleanPath(targetFolder) != QDir::cleanPath(folder)) state_.target = folder;
    if (state_.mode == dmThumbnail && views_.folderPanel()) {
        views_.folderPanel()->LoadPath(folder);
        views_.folderPanel()->update();
        layout_.titleArea().showAddress(folder);
    } else if (state_.mode == dmExplorer && views_.explorerFrame()) {
        showExplorerFolder(folder);
        views_.explorerFrame()->list().ResumeThumbnails();
    }
    texts_.UpdatePageNumber();
    texts_.UpdateStatusBar();
    texts_.UpdateTitle();
    QApplication::restoreOverrideCursor();
}

}  // namespace qm::app
