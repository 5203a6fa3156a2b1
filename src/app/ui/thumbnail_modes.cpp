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

namespace {
constexpr QSize kAlbumPanelSize{800, 600};
}  // namespace

// Read once per settings cycle: the panel's cells, the cache and the bars.
void TQuillmereViewerForm::readFolderModeSettings() {
    const ThumbShowSettings show = context_.config.readThumbShow();
    layout_.setRecord(dmThumbnail, show.layout);
    views_.applyFolderSettings(show, context_.config.readThumbnail(), context_.config.readCacheSystem());
    folderSettingsRead_ = true;
}

void TQuillmereViewerForm::EnterThumbnailMode() {
    views_.StopBackgroundLoading();
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    if (!LowerExtension(state_.target).isEmpty()) state_.target = QFileInfo(state_.target).absolutePath();
    TZekImagePanel &panel = views_.makeFolderPanel();
    views_.applyPanelLook(panel);
    if (!folderSettingsRead_) readFolderModeSettings();
    layout_.showInContainer(views_.folderView(), true);
    layout_.applyBars();
    layout_.SetupTitleArea();
    layout_.FitWindowToContent();
    layout_.PlaceWindow();
    if (!views_.folderTree()->selectFolder(state_.target)) TreeFolderChanged(state_.target);  // a folder the tree cannot show is still listed
    else if (QDir::cleanPath(panel.path()) != QDir::cleanPath(state_.target)) TreeFolderChanged(state_.target);
    panel.setFocus();
}

void TQuillmereViewerForm::EnterAlbumMode() {
    views_.StopBackgroundLoading();
    if (views_.imageArea()) views_.imageArea()->StopAnimation();
    TZekImagePanel &panel = views_.makeAlbumPanel();
    if (!albumSettingsRead_) {
        const AlbumShowSettings show = context_.config.readAlbumShow();
        TModeLayout bars = show.layout;
        bars.SizeFixed = false;
        layout_.setRecord(dmAlbum, bars);
        panel.AlbumLoadBgmPlay = show.playBgm;
        layout_.setCentredOnDesktop(true);  // an album's windows are centred on the desktop
        albumSettingsRead_ = true;
    }
    views_.applyPanelLook(panel);
    panel.setFixedSize(kAlbumPanelSize);
    layout_.showInContainer(&panel, false);
    layout_.applyBars();
    UpdateTitle();
    panel.LoadPath(state_.target);
    panel.update();
    layout_.SetupTitleArea();
    layout_.FitWindowToContent();
    layout_.PlaceWindow();
}

void TQuillmereViewerForm::TreeFolderChanged(const QString &folder) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    views_.StopBackgroundLoading();
    const QString targetFolder = LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath();
    if (QDir::cleanPath(targetFolder) != QDir::cleanPath(folder)) state_.target = folder;
    if (state_.mode == dmThumbnail && views_.folderPanel()) {
        views_.folderPanel()->LoadPath(folder);
        views_.folderPanel()->update();
        layout_.titleArea().showAddress(folder);
    }
    texts_.UpdatePageNumber();
    UpdateStatusBar();
    UpdateTitle();
    QApplication::restoreOverrideCursor();
}

void TQuillmereViewerForm::ParentFolder() {
    if (state_.mode != dmThumbnail || !views_.folderTree()) return;
    const QString folder = views_.folderTree()->currentFolder().isEmpty() ? state_.target : views_.folderTree()->currentFolder();
    QDir parent(folder);
    if (!parent.cdUp()) return;
    if (!views_.folderTree()->selectFolder(parent.absolutePath())) TreeFolderChanged(parent.absolutePath());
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

void TQuillmereViewerForm::setAlbumBgm() {
    if (!views_.albumPanel() || state_.mode != dmAlbum) return;
    BgmControl control{[this] { return views_.albumPanel()->PlayingBgm(); }, [this] { views_.albumPanel()->PlayAlbumBgm(); },
                       [this] { views_.albumPanel()->StopBgm(); }, [this](int volume) { views_.albumPanel()->SetBgmVolume(volume); }};
    TfrmBgmSetting dialog(views_.albumPanel()->Album().BgmInfo, std::move(control), this);
    dialog.exec();
}

void TQuillmereViewerForm::albumItemExp() {
    TfrmAlbumItemExp dialog(state_.target, this);
    dialog.exec();
}

void TQuillmereViewerForm::showBgmError(const QString &message) {
    ShowError(this, message);
}

}  // namespace qm::app
