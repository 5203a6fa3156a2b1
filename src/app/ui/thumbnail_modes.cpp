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
    thumbLayout_ = show.layout;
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
    showInContainer(views_.folderView(), true);
    applyBars(thumbLayout_);
    SetupTitleArea();
    FitWindowToContent();
    PlaceWindow();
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
        albumLayout_ = show.layout;
        albumLayout_.SizeFixed = false;
        panel.AlbumLoadBgmPlay = show.playBgm;
        desktopCenter_ = true;  // an album's windows are centred on the desktop
        albumSettingsRead_ = true;
    }
    views_.applyPanelLook(panel);
    panel.setFixedSize(kAlbumPanelSize);
    showInContainer(&panel, false);
    applyBars(albumLayout_);
    UpdateTitle();
    panel.LoadPath(state_.target);
    panel.update();
    SetupTitleArea();
    FitWindowToContent();
    PlaceWindow();
}

void TQuillmereViewerForm::TreeFolderChanged(const QString &folder) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    views_.StopBackgroundLoading();
    const QString targetFolder = LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath();
    if (QDir::cleanPath(targetFolder) != QDir::cleanPath(folder)) state_.target = folder;
    if (state_.mode == dmThumbnail && views_.folderPanel()) {
        views_.folderPanel()->LoadPath(folder);
        views_.folderPanel()->update();
        if (addressBox_) addressBox_->setText(folder);
    }
    updatePageNumber();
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

void TQuillmereViewerForm::buildTitleArea() {
    auto *row = new QHBoxLayout(titleArea_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    expTitle_ = new QWidget(titleArea_);
    expTitle_->setObjectName(QStringLiteral("pnlExpTitle"));
    auto *address = new QHBoxLayout(expTitle_);
    address->setContentsMargins(4, 1, 2, 1);
    addressTitle_ = new QLabel(expTitle_);
    addressTitle_->setObjectName(QStringLiteral("imgAddressTitle"));
    address->addWidget(addressTitle_);
    addressBox_ = new QLineEdit(expTitle_);
    addressBox_->setObjectName(QStringLiteral("cbxAddress"));
    addressBox_->setReadOnly(true);
    addressBox_->setFocusPolicy(Qt::NoFocus);
    address->addWidget(addressBox_, 1);
    // The title area is lower than the buttons' pictures: they are drawn whole, smaller.
    const auto fitTitleArea = [](controls::TZekImageButton *button) {
        button->setFixedSize(23, 22);
        button->setScaledToFit(true);
    };
    controls::TZekImageButton *above = commands_.buttons(ButtonPlace::FolderTitle).front();
    fitTitleArea(above);
    above->setParent(expTitle_);
    above->show();
    address->addWidget(above);
    row->addWidget(expTitle_);
    albumTitlePanel_ = new QWidget(titleArea_);
    albumTitlePanel_->setObjectName(QStringLiteral("pnlAlbamTitle"));
    auto *album = new QHBoxLayout(albumTitlePanel_);
    album->setContentsMargins(4, 1, 2, 1);
    albumTitlePicture_ = new QLabel(albumTitlePanel_);
    albumTitlePicture_->setObjectName(QStringLiteral("imgTitleAreaTitle"));
    album->addWidget(albumTitlePicture_);
    albumTitle_ = new QLineEdit(albumTitlePanel_);
    albumTitle_->setObjectName(QStringLiteral("edtAlbamTitle"));
    albumTitle_->setReadOnly(true);
    albumTitle_->setFocusPolicy(Qt::NoFocus);
    album->addWidget(albumTitle_, 1);
    controls::TZekImageButton *bgm = commands_.buttons(ButtonPlace::AlbumTitle).front();
    fitTitleArea(bgm);
    bgm->setParent(albumTitlePanel_);
    bgm->show();
    album->addWidget(bgm);
    row->addWidget(albumTitlePanel_);
    albumTitlePanel_->hide();
    applyTitleAreaLook();
}

// The theme's title-area pictures: the background (D-1, over the theme's colour) and the two titles (D-2, D-3).
void TQuillmereViewerForm::applyTitleAreaLook() {
    QPalette palette = titleArea_->palette();
    palette.setColor(QPalette::Window, imaging::colorFromTColor(context_.look.backColor));
    if (!context_.look.titleBackground.isNull())
        palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(context_.look.titleBackground)));
    titleArea_->setPalette(palette);
    titleArea_->setAutoFillBackground(true);
    for (auto [label, picture] : {std::pair{addressTitle_, &context_.look.addressTitle},
                                  std::pair{albumTitlePicture_, &context_.look.albumTitle}}) {
        if (!label) continue;
        label->setPixmap(QPixmap::fromImage(*picture));
        label->setVisible(!picture->isNull());
    }
}

void TQuillmereViewerForm::SetupTitleArea() {
    if (!expTitle_) buildTitleArea();
    const bool album = state_.mode == dmAlbum || state_.mode == dmAlbumPage;
    expTitle_->setVisible(!album);
    albumTitlePanel_->setVisible(album);
    if (album && views_.albumPanel()) {
        const TQuillmereAlbumInfo &info = views_.albumPanel()->Album().AlbumInfo;
        albumTitle_->setText(info.AlbumDescription.isEmpty() ? info.AlbumName : info.AlbumDescription);
    } else {
        addressBox_->setText(LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath());
    }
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
