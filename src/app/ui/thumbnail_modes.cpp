// The thumbnail and album modes: the folder tree beside the folder panel,
// the album panel, the thumbnail cache, and opening a thumbnail in a second
// viewer.

#include "app/ui/main_window.h"
#include "app/ui/message_boxes.h"

#include "album/ui/album_item_extract_dialog.h"
#include "album/ui/bgm_setting_dialog.h"
#include "app/shell/navigation.h"
#include "controls/ui/zek_image_button.h"
#include "imaging/bitmap.h"
#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "platform/processes.h"
#include "thumbs/cache/img_cache_ctrl.h"
#include "thumbs/ui/folder_tree.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>

namespace qm::app {
using namespace shell;

void TQuillmereViewerForm::ParentFolder() {
    if (state_.mode != dmThumbnail || !views_.folderTree()) return;
    const QString folder = views_.folderTree()->currentFolder().isEmpty() ? state_.target : views_.folderTree()->currentFolder();
    QDir parent(folder);
    if (!parent.cdUp()) return;
    if (!views_.folderTree()->selectFolder(parent.absolutePath())) modes_.TreeFolderChanged(parent.absolutePath());
}

void TQuillmereViewerForm::ThumbDblClick(TZekThumbItem *item) {
    if (!item) return;
    const QString file = state_.mode == dmAlbum ? state_.target : item->DisplayName;
    LaunchViewer(file, item->ItemIndex, item->AlbumPosition);
}

// A second viewer with the picture, or with the album and the picture's
// number and stored position; arguments stay whole whatever the path holds.
void TQuillmereViewerForm::LaunchViewer(const QString &file, int itemIndex, int64_t position) {
    const QString program = QDir(context_.programFolder).filePath(QStringLiteral("Quillmere_Viewer"));
    QStringList arguments{file};
    if (state_.mode == dmAlbum)
        arguments << QStringLiteral("num=%1").arg(itemIndex) << QStringLiteral("position=%1").arg(position);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = startProgram_ ? startProgram_(program, arguments) : platform::StartProgram(program, arguments);
    QApplication::restoreOverrideCursor();
    if (!started) ShowError(this, QString::fromUtf16(kLaunchFailedMessage));
}

}  // namespace qm::app
