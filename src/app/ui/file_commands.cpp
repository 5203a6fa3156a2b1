/*
 * Carries out the window's commands on the current file, folder or album: opening, saving,
 * deleting, renaming, and the dialogs that work on them. The shared WindowState supplies the
 * display mode and the target, and the mode decides whether a command applies and whether the
 * target is a picture or an album. Opening another file first asks UnsavedEdits whether the
 * picture may be left. Commands that change the target or the files on disk then bring the image
 * view or list, the title, the page number and the status bar up to date.
 */
#include "app/ui/file_commands.h"

#include "album/ui/album_item_extract_dialog.h"
#include "album/ui/bgm_setting_dialog.h"
#include "app/shell/dialog_filters.h"
#include "app/shell/navigation.h"
#include "app/ui/command_table.h"
#include "app/ui/message_boxes.h"
#include "app/ui/mode_controller.h"
#include "app/ui/mode_views.h"
#include "app/ui/status_texts.h"
#include "app/ui/unsaved_edits.h"
#include "app/ui/viewer_context.h"
#include "app/ui/window_state.h"
#include "base/file_kinds.h"
#include "contactsheet/ui/contact_sheet_dialog.h"
#include "dialogs/ui/image_info_dialog.h"
#include "dialogs/ui/rename_dialog.h"
#include "explorer/ui/exp_area_frame.h"
#include "explorer/ui/exp_img_panel.h"
#include "explorer/ui/exp_list_model.h"
#include "platform/trash.h"
#include "thumbs/ui/zek_image_panel.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>

namespace qm::app {
using namespace shell;

// Only references are kept, so each of these objects must outlive this one.
FileCommands::FileCommands(QWidget &window, ViewerContext &context, WindowState &state, ModeViews &views,
                           ModeController &modes, StatusTexts &texts, CommandTable &commands, UnsavedEdits &unsaved)
    : window_(window),
      context_(context),
      state_(state),
      views_(views),
      modes_(modes),
      texts_(texts),
      commands_(commands),
      unsaved_(unsaved) {}

void FileCommands::fileOpen() {
    // The target's folder is only the first starting point. Later calls start where the last file
    // was opened, or in the folder chosen from the recent folders menu.
    if (openFolder_.isEmpty())
        openFolder_ = QFileInfo(state_.target).isDir() ? state_.target : QFileInfo(state_.target).absolutePath();
    const QString file = QFileDialog::getOpenFileName(&window_, QString(), openFolder_,
                                                      NameFilters(kOpenFilterWithAlbums).join(QStringLiteral(";;")));
    // The question about unsaved edits comes after the choice of a file, so cancelling the dialog
    // never raises it. Refusing to leave the picture keeps openFolder_ and the target unchanged.
    if (!file.isEmpty() && unsaved_.mayLeavePicture()) {
        openFolder_ = QFileInfo(file).absolutePath();
        state_.target = file;
        // An item number left from an earlier album must not be applied to the new target.
        state_.albumItem = -1;
        modes_.OpenTarget();
        // Set once more so that the target names the chosen file, whatever OpenTarget did with it.
        state_.target = file;
        if (!context_.config.SaveOpenHistory(AddRecentFolder(context_.config.readOpenHistory(), file)))
            ReportSettingsNotSaved(&window_, context_.config);
    }
    RebuildRecentFolderMenu();
    // This runs after a cancelled dialog too, so the working directory is the program's folder
    // after each call.
    QDir::setCurrent(context_.programFolder);
}

void FileCommands::RebuildRecentFolderMenu() {
    QMenu *menu = commands_.menu(MainMenu::RecentFolders);
    menu->clear();
    const QStringList folders = context_.config.readOpenHistory();
    for (qsizetype i = 0; i < folders.size(); ++i) {
        QAction *entry = menu->addAction(RecentFolderCaption(folders[i], int(i) + 1));
        // The folder is captured by value, since the list it comes from ends with this method.
        // Picking an entry opens the dialog in that folder, not the folder itself.
        QObject::connect(entry, &QAction::triggered, &window_, [this, folder = folders[i]] {
            openFolder_ = folder;  // the open dialog starts there
            fileOpen();
        });
    }
}

// In image mode the file is loaded again. In album page mode the target is the album, so setting
// the current index again is what reloads the picture. Other modes only refresh the title and the
// command states.
void FileCommands::reload() {
    view::TZekImageArea *area = views_.imageArea();
    if (!area) return;
    if (state_.mode == dmImage)
        area->LoadImage(state_.target);
    else if (state_.mode == dmAlbumPage)
        area->setImageIndex(area->ImageIndex());
    texts_.UpdateTitle();
    commands_.UpdateButtonStates(state_.mode);
}

// True means that the file was written; a refusal or a failed save gives false, which
// saveBeforeLeaving passes on to its caller.
bool FileCommands::saveOver() {
    if (!state_.inImageModes() || !views_.imageArea()) return false;  // the album mode shows no picture of its own
    QString error;
    if (views_.imageArea()->SaveImage(state_.target, &error) != view::SaveResult::Saved) {
        ShowError(&window_, error);
        return false;
    }
    texts_.UpdateStatusBar();  // the file's new size
    return true;
}

bool FileCommands::saveBeforeLeaving() {
    // In the album page mode the target is the album, which the save refuses.
    return state_.mode == dmImage && HasRole(state_.target, kSavable) ? saveOver() : saveAs();
}

// Returns true only after the file was written; cancelling the dialog, declining to overwrite and
// a failed save all give false.
bool FileCommands::saveAs() {
    if (!state_.inImageModes() || !views_.imageArea()) return false;  // the album mode shows no picture of its own
    const QFileInfo current(state_.target);
    QString selected;
    const QStringList filters = NameFilters(kSaveAsFilter);
    // The filter of the target's own format; TIFF and Photoshop (not offered) start at the first.
    const FileFormat format = FormatOf(state_.target);
    // Three rules, the later ones winning: the filter last used or the first one, then the first
    // one for TIFF and Photoshop, then the filter of the target's own format. The last step uses
    // one index for both lists, so kSaveAsChoices must keep the order of the filters.
    selected = lastSaveFilter_.isEmpty() ? filters.value(0) : lastSaveFilter_;  // other formats: as last used
    if (format == FileFormat::Tiff || format == FileFormat::Photoshop) selected = filters.value(0);
    for (int i = 0; i < int(std::size(kSaveAsChoices)); ++i)
        if (kSaveAsChoices[i].format == format) selected = filters.value(i);
    QString name = QFileDialog::getSaveFileName(&window_, QString(),
                                                current.absolutePath() + QLatin1Char('/') + current.completeBaseName(),
                                                filters.join(QStringLiteral(";;")), &selected,
                                                QFileDialog::DontConfirmOverwrite);  // the window asks itself
    // Stored before the test for a cancelled dialog, so the filter counts for the next call even
    // when nothing is saved.
    lastSaveFilter_ = selected;
    if (name.isEmpty()) return false;
    if (LowerExtension(name).isEmpty()) {
        // A filter that is not in the list gives index -1, which the clamp turns into 0, the first
        // choice. The upper bound of 3 needs at least four entries in kSaveAsChoices.
        name += QLatin1String(kSaveAsChoices[std::clamp<qsizetype>(filters.indexOf(selected), 0, 3)].extension);
    }
    // Asked only now because the extension may just have been added: for a typed name without one,
    // the dialog itself would have looked for the wrong file.
    if (QFileInfo::exists(name) &&
        QMessageBox::question(&window_, QStringLiteral("Quillmere Viewer"),
                              QStringLiteral("このファイルは既に存在します。上書きしますか？"),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return false;
    QString error;
    if (views_.imageArea()->SaveImage(name, &error) != view::SaveResult::Saved) {
        ShowError(&window_, error);
        return false;
    }
    // The target is not switched to the new name; the window stays with the file or album it had.
    afterPictureFileChanged();
    return true;
}

// After a save as: the folder's list is rebuilt (the new file joins it) and
// the current file is shown again as stored; in the album page mode the
// album's picture (the target is the album, no picture file).
void FileCommands::afterPictureFileChanged() {
    // The image view is used unchecked here; saveAs has already made sure that it exists.
    view::TZekImageArea &area = *views_.imageArea();
    if (state_.mode == dmAlbumPage) {
        area.setImageIndex(area.ImageIndex());
    } else {
        area.setTargetDir(QFileInfo(state_.target).absolutePath());
        area.LoadImage(state_.target);
    }
    texts_.UpdatePageNumber();
    commands_.UpdateButtonStates(state_.mode);
}

void FileCommands::deleteFile() {
    if (state_.mode == dmExplorer) {
        deleteExplorerEntries();
        return;
    }
    view::TZekImageArea *area = views_.imageArea();
    if (state_.mode != dmImage || !area) return;
    const QString name = QFileInfo(state_.target).fileName();
    if (QMessageBox::question(&window_, QStringLiteral("Quillmere Viewer"),
                              QStringLiteral("「%1」をごみ箱に移動しますか？").arg(name),
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Both numbers are read before the deletion, while the list still holds the file.
    int index = area->ImageIndex();
    const int count = area->MaxPageNo();
    QString error;
    // A file that still exists after a reported success counts as a failure too, so the view does
    // not move on from it.
    if (!platform::MoveToTrash(state_.target, &error) || QFileInfo::exists(state_.target)) {
        ShowError(&window_, error);
        return;
    }
    // No picture is left to show, so the target becomes the folder and the window goes to its
    // thumbnails.
    if (count <= 1) {  // the folder's only picture
        state_.target = QFileInfo(state_.target).absolutePath();
        modes_.enterMode(dmThumbnail);
        return;
    }
    // The next picture moves up into the deleted one's place, so the index normally stays. Only
    // the last has no successor: index 4 of 5 becomes 3.
    if (index >= count - 1) index = count - 2;
    // The list must be read again before the index is set, since the index counts without the
    // deleted file.
    area->setTargetDir(QFileInfo(state_.target).absolutePath());
    area->setImageIndex(std::max(index, 0));
    texts_.UpdatePageNumber();
    state_.target = area->FileName();
    texts_.UpdateTitle();
    texts_.UpdateStatusBar();
}

// The explorer list's selected entries (or its focused one) go to the trash together, after one question.
void FileCommands::deleteExplorerEntries() {
    explorer_ui::TExpAreaFrame *frame = views_.explorerFrame();
    if (!frame || frame->archiveShown()) return;
    explorer_ui::TZekExpImgPanel &list = frame->list();
    QStringList paths = list.selectedPaths();
    // The focused entry counts only when nothing is selected; a selection elsewhere is never
    // extended by it.
    if (paths.isEmpty() && !list.focusedPath().isEmpty()) paths.append(list.focusedPath());
    if (paths.isEmpty()) return;
    const QString question =
        paths.size() == 1 ? QStringLiteral("「%1」をごみ箱に移動しますか？").arg(QFileInfo(paths.first()).fileName())
                          : QStringLiteral("選択した %1 個の項目をごみ箱に移動しますか？").arg(paths.size());
    if (QMessageBox::question(&window_, QStringLiteral("Quillmere Viewer"), question,
                              QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Remembered before the list is rebuilt, to put the selection back near the same place. With
    // row 9 of 10 deleted, 9 entries remain and min(9, 8) selects row 8.
    const int row = list.currentItemIndex();
    QStringList errors;
    // A failure does not stop the others. The messages are collected and shown together at the
    // end, when the list already shows what is really left.
    for (const QString &path : paths) {
        QString error;
        if (!platform::MoveToTrash(path, &error)) errors.append(error);
    }
    list.ShowFolder(list.folder());  // the list follows the change
    if (row >= 0 && list.ItemCount() > 0) list.SelectPath(list.listModel().pathAt(std::min(row, list.ItemCount() - 1)));
    texts_.UpdatePageNumber();
    texts_.UpdateStatusBar();
    if (!errors.isEmpty()) ShowError(&window_, errors.join(QLatin1Char('\n')));
}

// In the album modes the file is the album: it opens again in the same mode
// (at the same item in the album page mode) instead of as a picture.
void FileCommands::renameOrCopy(bool copy) {
    if (!state_.inImageModes() && state_.mode != dmAlbum) return;
    dialogs::TFrmRename dialog(state_.target, copy, &window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // This holds for a copy as well: the window goes on with the new path, not with the original.
    state_.target = dialog.newPath();
    texts_.UpdateTitle();
    if (state_.mode == dmImage) {
        modes_.EnterImageMode();
        texts_.UpdatePageNumber();
        return;
    }
    if (state_.mode == dmAlbumPage && views_.imageArea()) {
        // Read from the view before the mode is entered again, so that the album can reopen at
        // this item.
        state_.albumItem = views_.imageArea()->ImageIndex();
        state_.albumPosition = -1;  // the item is found by its number in the album
    }
    modes_.enterMode(state_.mode);
}

void FileCommands::showImageInfo() {
    if (state_.mode == dmThumbnail || state_.mode == dmExplorer) return;
    // The picture's facts as the image view loaded it: the file is not decoded again.
    dialogs::PictureFacts facts;
    // Without an image view the facts keep their defaults and the dialog still opens.
    if (const view::TZekImageArea *area = views_.imageArea())
        facts = {area->LoadedSize(), area->BitsPerPixel(), area->LoadedKind() == imaging::fkBitmap};
    dialogs::TFrmImageInfo dialog(state_.target, facts, &window_);
    dialog.exec();
}

void FileCommands::makeContactSheet() {
    const QFileInfo target(state_.target);
    // A folder target is used directly; for a file its parent folder supplies the sheet.
    const QString folder = target.isDir() ? state_.target : target.absolutePath();
    TFrmContactSheet dialog(folder, context_.susieExts, views_.pluginDecode(), &window_);
    dialog.exec();
}

void FileCommands::albumItemExp() {
    TfrmAlbumItemExp dialog(state_.target, &window_);
    dialog.exec();
}

void FileCommands::setAlbumBgm() {
    TZekImagePanel *panel = views_.albumPanel();
    if (!panel || state_.mode != dmAlbum) return;
    // The dialog controls the music through these four functions and needs no panel itself. They
    // hold the bare panel pointer, so the panel must exist until exec returns.
    BgmControl control{[panel] { return panel->PlayingBgm(); }, [panel] { panel->PlayAlbumBgm(); },
                       [panel] { panel->StopBgm(); }, [panel](int volume) { panel->SetBgmVolume(volume); }};
    TfrmBgmSetting dialog(panel->Album().BgmInfo, std::move(control), &window_);
    dialog.exec();
}

}  // namespace qm::app
