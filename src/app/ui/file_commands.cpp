// The main window's file commands: open, reload, save, delete to the trash,
// and the angle turn's dialog.

#include "app/shell/dialog_filters.h"
#include "app/shell/navigation.h"
#include "app/ui/main_window.h"
#include "dialogs/ui/angle_dialog.h"
#include "dialogs/ui/image_info_dialog.h"
#include "dialogs/ui/rename_dialog.h"
#include "platform/trash.h"
#include "base/file_kinds.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace qm::app {

void TQuillmereViewerForm::fileOpen() {
    if (openFolder_.isEmpty()) openFolder_ = QFileInfo(target_).isDir() ? target_ : QFileInfo(target_).absolutePath();
    const QString file = QFileDialog::getOpenFileName(this, QString(), openFolder_,
                                                      shell::NameFilters(kOpenFilterWithAlbums).join(QStringLiteral(";;")));
    if (!file.isEmpty()) {
        openFolder_ = QFileInfo(file).absolutePath();
        target_ = file;
        albumItem_ = -1;
        OpenTarget();
        target_ = file;
        if (!config_.SaveOpenHistory(shell::AddRecentFolder(config_.readOpenHistory(), file))) reportSettingsNotSaved();
    }
    RebuildRecentFolderMenu();
    QDir::setCurrent(programFolder_);
}

void TQuillmereViewerForm::reload() {
    if (!imageArea_) return;
    if (mode_ == shell::dmImage) imageArea_->LoadImage(target_);
    else if (mode_ == shell::dmAlbumPage) imageArea_->setImageIndex(imageArea_->ImageIndex());
    UpdateTitle();
    UpdateButtonStates();
}

void TQuillmereViewerForm::saveOver() {
    if (!inImageModes() || !imageArea_) return;  // the album mode shows no picture of its own
    QString error;
    if (imageArea_->SaveImage(target_, &error) != view::SaveResult::Saved)
        QMessageBox::critical(this, QStringLiteral("Quillmere Viewer"), error);
}

// After a save as: the folder's list is rebuilt (the new file joins it) and
// the current file is shown again as stored.
void TQuillmereViewerForm::afterPictureFileChanged() {
    imageArea_->setTargetDir(QFileInfo(target_).absolutePath());
    imageArea_->LoadImage(target_);
    updatePageNumber();
    UpdateButtonStates();
}

void TQuillmereViewerForm::deleteFile() {
    if (mode_ != shell::dmImage || !imageArea_) return;
    const QString name = QFileInfo(target_).fileName();
    if (QMessageBox::question(this, QStringLiteral("Quillmere Viewer"),
                              QStringLiteral("「%1」をごみ箱に移動しますか？").arg(name),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    int index = imageArea_->ImageIndex();
    const int count = imageArea_->MaxPageNo();
    QString error;
    if (!platform::MoveToTrash(target_, &error) || QFileInfo::exists(target_)) {
        QMessageBox::critical(this, QStringLiteral("Quillmere Viewer"), error);
        return;
    }
    if (count <= 1) {  // the folder's only picture
        target_ = QFileInfo(target_).absolutePath();
        enterMode(shell::dmThumbnail);
        return;
    }
    if (index >= count - 1) index = count - 2;
    imageArea_->setTargetDir(QFileInfo(target_).absolutePath());
    imageArea_->setImageIndex(std::max(index, 0));
    updatePageNumber();
    target_ = imageArea_->FileName();
    UpdateTitle();
    UpdateStatusBar();
}

// In the album modes the file is the album: it opens again in the same mode
// (at the same item in the album page mode) instead of as a picture.
void TQuillmereViewerForm::renameOrCopy(bool copy) {
    if (!inImageModes() && mode_ != shell::dmAlbum) return;
    dialogs::TFrmRename dialog(target_, copy, this);
    if (dialog.exec() != QDialog::Accepted) return;
    target_ = dialog.newPath();
    UpdateTitle();
    if (mode_ == shell::dmImage) {
        EnterImageMode();
        updatePageNumber();
        return;
    }
    if (mode_ == shell::dmAlbumPage && imageArea_) {
        albumItem_ = imageArea_->ImageIndex();
        albumPosition_ = -1;  // the item is found by its number in the album
    }
    enterMode(mode_);
}

void TQuillmereViewerForm::showImageInfo() {
    if (mode_ == shell::dmThumbnail || mode_ == shell::dmExplorer) return;
    dialogs::TFrmImageInfo dialog(target_, susieExts_, this);
    dialog.exec();
}

void TQuillmereViewerForm::customRotate() {
    if (!imageArea_) return;
    dialogs::TFrmCustomRotate dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The editor keeps the one running total; a non-number counts as 0.
    imageArea_->editor().rotateAngle(dialog.angle());
    afterEdit();
}

}  // namespace qm::app
