// The main window's file commands: open, reload, save, delete to the trash,
// and the angle turn's dialog.

#include "app/shell/dialog_filters.h"
#include "app/shell/navigation.h"
#include "app/ui/main_window.h"
#include "app/ui/message_boxes.h"
#include "dialogs/ui/angle_dialog.h"
#include "dialogs/ui/image_info_dialog.h"
#include "dialogs/ui/rename_dialog.h"
#include "platform/trash.h"
#include "settings/file_types.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace qm::app {

void TQuillmereViewerForm::fileOpen() {
    if (openFolder_.isEmpty()) openFolder_ = QFileInfo(state_.target).isDir() ? state_.target : QFileInfo(state_.target).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, QString(), openFolder_,
                                                      shell::NameFilters(kOpenFilterWithAlbums).join(QStringLiteral(";;")));
    if (!file.isEmpty()) {
        openFolder_ = QFileInfo(file).absolutePath();
        state_.target = file;
        state_.albumItem = -1;
        OpenTarget();
        state_.target = file;
        if (!context_.config.SaveOpenHistory(shell::AddRecentFolder(context_.config.readOpenHistory(), file))) ReportSettingsNotSaved(this, context_.config);
    }
    RebuildRecentFolderMenu();
    QDir::setCurrent(context_.programFolder);
}

void TQuillmereViewerForm::reload() {
    if (!views_.imageArea()) return;
    if (state_.mode == shell::dmImage) views_.imageArea()->LoadImage(state_.target);
    else if (state_.mode == shell::dmAlbumPage) views_.imageArea()->setImageIndex(views_.imageArea()->ImageIndex());
    UpdateTitle();
    UpdateButtonStates();
}

void TQuillmereViewerForm::saveOver() {
    if (!state_.inImageModes() || !views_.imageArea()) return;  // the album mode shows no picture of its own
    QString error;
    if (views_.imageArea()->SaveImage(state_.target, &error) != view::SaveResult::Saved)
        ShowError(this, error);
}

// After a save as: the folder's list is rebuilt (the new file joins it) and
// the current file is shown again as stored.
void TQuillmereViewerForm::afterPictureFileChanged() {
    views_.imageArea()->setTargetDir(QFileInfo(state_.target).absolutePath());
    views_.imageArea()->LoadImage(state_.target);
    texts_.UpdatePageNumber();
    UpdateButtonStates();
}

void TQuillmereViewerForm::deleteFile() {
    if (state_.mode != shell::dmImage || !views_.imageArea()) return;
    const QString name = QFileInfo(state_.target).fileName();
    if (QMessageBox::question(this, QStringLiteral("Quillmere Viewer"),
                              QStringLiteral("「%1」をごみ箱に移動しますか？").arg(name),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    int index = views_.imageArea()->ImageIndex();
    const int count = views_.imageArea()->MaxPageNo();
    QString error;
    if (!platform::MoveToTrash(state_.target, &error) || QFileInfo::exists(state_.target)) {
        ShowError(this, error);
        return;
    }
    if (count <= 1) {  // the folder's only picture
        state_.target = QFileInfo(state_.target).absolutePath();
        modes_.enterMode(shell::dmThumbnail);
        return;
    }
    if (index >= count - 1) index = count - 2;
    views_.imageArea()->setTargetDir(QFileInfo(state_.target).absolutePath());
    views_.imageArea()->setImageIndex(std::max(index, 0));
    texts_.UpdatePageNumber();
    state_.target = views_.imageArea()->FileName();
    UpdateTitle();
    UpdateStatusBar();
}

// In the album modes the file is the album: it opens again in the same mode
// (at the same item in the album page mode) instead of as a picture.
void TQuillmereViewerForm::renameOrCopy(bool copy) {
    if (!state_.inImageModes() && state_.mode != shell::dmAlbum) return;
    dialogs::TFrmRename dialog(state_.target, copy, this);
    if (dialog.exec() != QDialog::Accepted) return;
    state_.target = dialog.newPath();
    UpdateTitle();
    if (state_.mode == shell::dmImage) {
        modes_.EnterImageMode();
        texts_.UpdatePageNumber();
        return;
    }
    if (state_.mode == shell::dmAlbumPage && views_.imageArea()) {
        state_.albumItem = views_.imageArea()->ImageIndex();
        state_.albumPosition = -1;  // the item is found by its number in the album
    }
    modes_.enterMode(state_.mode);
}

void TQuillmereViewerForm::showImageInfo() {
    if (state_.mode == shell::dmThumbnail || state_.mode == shell::dmExplorer) return;
    dialogs::TFrmImageInfo dialog(state_.target, context_.susieExts, this);
    dialog.exec();
}

}  // namespace qm::app
