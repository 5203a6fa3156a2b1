/*
 * Turns paging, going up and double clicks into calls on the view that the current mode shows,
 * then refreshes the window's texts to match. MovePage tries a thumbnail panel first and falls
 * back to the image area, while ParentFolder works through the folder tree. ThumbDblClick picks
 * the file for LaunchViewer, which starts a separate program. The mode in the shared window state
 * decides the branch at each call.
 */
#include "app/ui/folder_navigation.h"

#include "app/ui/command_table.h"
#include "app/ui/message_boxes.h"
#include "app/ui/mode_controller.h"
#include "app/ui/mode_views.h"
#include "app/ui/status_texts.h"
#include "app/ui/unsaved_edits.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_layout.h"
#include "app/ui/window_state.h"
#include "explorer/ui/exp_area_frame.h"
#include "platform/processes.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>

namespace qm::app {
using namespace shell;

FolderNavigation::FolderNavigation(QWidget &window, const ViewerContext &context, WindowState &state, ModeViews &views,
                                   ModeController &modes, WindowLayout &layout, StatusTexts &texts,
                                   CommandTable &commands, UnsavedEdits &unsaved)
    : window_(window),
      context_(context),
      state_(state),
      views_(views),
      modes_(modes),
      layout_(layout),
      texts_(texts),
      commands_(commands),
      unsaved_(unsaved) {}

void FolderNavigation::MovePage(PageMove move) {
    // A mode without a thumbnail panel gives null here and goes on to the image area below.
    if (TZekImagePanel *panel = views_.panelOf(state_.mode)) {
        layout_.savePosition();
        bool moved = false;
        switch (move) {
            case PageMove::First:
                moved = panel->FirstPage();
                break;
            case PageMove::Previous:
                moved = panel->PrevPage();
                break;
            case PageMove::Next:
                moved = panel->NextPage();
                break;
            case PageMove::Last:
                moved = panel->LastPage();
                break;
        }
        // When the panel reports no move, the texts and the scroll position stay as they are.
        if (!moved) return;
        texts_.UpdateTitle();
        texts_.UpdatePageNumber();
        texts_.UpdateStatusBar();
        layout_.scrollToTop();
        return;
    }
    view::TZekImageArea *area = views_.imageArea();
    // The question about unsaved edits is asked last, so that it appears only when there is a page
    // to move to.
    if (!state_.inImageModes() || !area || area->MaxPageNo() < 1 || !unsaved_.mayLeavePicture()) return;
    layout_.savePosition();  // with "fixation" the window stays where the user put it while paging
    // The window fits each new picture and is placed by the mode's rule again, once it is shown.
    layout_.fitToNextPicture();
    // The fit is requested before this call, so it is already in place when the new picture is
    // shown.
    area->setImageIndex(MovePageIndex(move, area->ImageIndex(), area->MaxPageNo()));
    // Only the image mode's target follows the picture; in the other image modes it keeps its
    // value.
    if (state_.mode == dmImage) state_.target = area->FileName();
    texts_.UpdateTitle();
    texts_.UpdatePageNumber();
    texts_.UpdateStatusBar();
    commands_.UpdateButtonStates(state_.mode);
}

// In the explorer mode an open archive is left first.
void FolderNavigation::ParentFolder() {
    FolderTree *tree = views_.folderTree();
    // Closing an archive uses up the command: the folder changes only at the next call.
    if (state_.mode == dmExplorer && views_.explorerFrame() && views_.explorerFrame()->CloseArchive()) {
        texts_.UpdatePageNumber();
        texts_.UpdateStatusBar();
        return;
    }
    if ((state_.mode != dmThumbnail && state_.mode != dmExplorer) || !tree) return;
    // With no folder current in the tree, the way up starts from the target.
    const QString folder = tree->currentFolder().isEmpty() ? state_.target : tree->currentFolder();
    QDir parent(folder);
    // At the root there is no parent and nothing changes; from "/a/b" the move goes to "/a".
    if (!parent.cdUp()) return;
    // The mode controller is told directly only when the tree could not select the parent.
    if (!tree->selectFolder(parent.absolutePath())) modes_.TreeFolderChanged(parent.absolutePath());
}

void FolderNavigation::ThumbDblClick(TZekThumbItem *item) {
    if (!item) return;
    // In the album mode every item shares the target as its file, so the index and position passed
    // along tell the pictures apart.
    const QString file = state_.mode == dmAlbum ? state_.target : item->DisplayName;
    LaunchViewer(file, item->ItemIndex, item->AlbumPosition);
}

// A second viewer with the picture, or with the album and the picture's
// number and stored position; arguments stay whole whatever the path holds.
void FolderNavigation::LaunchViewer(const QString &file, int itemIndex, int64_t position) {
    const QString program = QDir(context_.programFolder).filePath(QStringLiteral("Quillmere_Viewer"));
    QStringList arguments{file};
    // Item 3 at position 5000 adds "num=3" and "position=5000"; outside the album mode both values
    // are ignored.
    if (state_.mode == dmAlbum)
        arguments << QStringLiteral("num=%1").arg(itemIndex) << QStringLiteral("position=%1").arg(position);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = startProgram_ ? startProgram_(program, arguments) : platform::StartProgram(program, arguments);
    // Restored before the error box, which would otherwise show under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!started) ShowError(&window_, QString::fromUtf16(kLaunchFailedMessage));
}

}  // namespace qm::app
