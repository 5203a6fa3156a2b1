// The print commands of the file menu: the shown picture on one page, and
// index pages of the current folder.

#include "app/shell/dialog_filters.h"
#include "app/ui/file_commands.h"
#include "app/ui/mode_views.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_state.h"
#include "base/file_kinds.h"
#include "printing/ui/index_print_dialog.h"
#include "printing/ui/print_dialog.h"
#include "view/ui/zek_image_area.h"

#include <QFileInfo>

namespace qm::app {

void FileCommands::print() {
    view::TZekImageArea *area = views_.imageArea();
    if (!area) return;
    TFrmPrint dialog(state_.target, area->ImageBitmap(), &window_);
    dialog.exec();
}

void FileCommands::indexPrint(const std::function<void(const QString &)> &launchViewer) {
    const QFileInfo target(state_.target);
    const QString folder = target.isDir() ? state_.target : target.absolutePath();
    TFrmIndexPrint dialog(folder, context_.susieExts, views_.pluginDecode(), &window_);
    dialog.addFilters = shell::NameFilters(kOpenFilterWithAlbums);
    dialog.openInViewer = launchViewer;
    dialog.exec();
}

}  // namespace qm::app
