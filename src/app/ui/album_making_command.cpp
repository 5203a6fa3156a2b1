// The command ProcMakeAlbum: the album builder started for all pictures of
// the current folder, with its own window open for further settings.

#include "albummaking/builder_path.h"
#include "app/ui/main_window.h"
#include "app/ui/message_boxes.h"
#include "explorer/album_launch.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "platform/processes.h"
#include "settingsdialog/ui/system_setting_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace qm::app {

// The builder path comes from the configuration on each call and is not kept here, so a path
// changed in the settings counts at the next start. The result may name a file that does not
// exist; ProcMakeAlbum tests that.
QString TQuillmereViewerForm::albumBuilderPath() const {
    return ResolveAlbumBuilderPath(context_.config.readMakeAlbum().programPath, context_.programFolder);
}

// The settings dialog at its album builder page, after the warning that the builder is not there.
void TQuillmereViewerForm::albumBuilderMissing() {
    QMessageBox::warning(this, QStringLiteral("Quillmere Viewer"), QString::fromUtf8(explorer::kBuilderMissingMessage));
    SystemSetting(settingsdialog::TFrmSystemSetting::kMakeAlbumPage);
}

// Pictures are checked before the builder, so an empty folder ends with its own message and never
// leads to the settings dialog.
void TQuillmereViewerForm::ProcMakeAlbum() {
    const explorer_ui::TExpAreaFrame *frame = views_.explorerFrame();
    // In explorer mode the list's folder counts, not the target. Elsewhere a folder target is
    // taken as it is and a file target gives its parent: /a/b.png gives /a.
    const QString folder = state_.mode == shell::dmExplorer && frame ? frame->list().folder()
                           : QFileInfo(state_.target).isDir()        ? state_.target
                                                                     : QFileInfo(state_.target).absolutePath();
    const QStringList pictures = explorer::FolderPictures(folder, context_.susieExts);
    if (pictures.isEmpty()) {
        ShowError(this, QString::fromUtf8(explorer::kNoPicturesMessage));
        return;
    }
    const QString builder = albumBuilderPath();
    if (!QFileInfo(builder).isFile()) {
        albumBuilderMissing();
        return;
    }
    const MakeAlbumSettings settings = context_.config.readMakeAlbum();
    const explorer::BuilderLaunch launch =
        explorer::FolderAlbumLaunch(builder, folder, pictures, {settings.madeOpenAlbum, settings.madeOpenFolder});
    // Override cursors stack up in the application, so each one set needs one restore. It comes
    // before ShowError, which would otherwise open under the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool started = platform::StartProgram(launch.program, launch.arguments, launch.workingFolder);
    QApplication::restoreOverrideCursor();
    if (!started) ShowError(this, QString::fromUtf8(explorer::kBuilderFailedMessage));
}

}  // namespace qm::app
