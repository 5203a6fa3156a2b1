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

void TQuillmereViewerForm::StopBackgroundLoading() {
    if (albumPanel_) albumPanel_->StopDrawing();
    if (folderPanel_) folderPanel_->StopDrawing();
}

TZekImagePanel *TQuillmereViewerForm::currentPanel() const {
    if (state_.mode == dmThumbnail) return folderPanel_;
    if (state_.mode == dmAlbum) return albumPanel_;
    return nullptr;
}

void TQuillmereViewerForm::applyPanelLook(TZekImagePanel &panel) const {
    imaging::ZekImageComposer &look = panel.background();
    look.setClientArrangesOption(context_.look.arrangeWidthOnly ? imaging::agWidthOnly : imaging::agAll);
    look.setColor(context_.look.backColor);
    look.setBaseBitmap(context_.look.wallpaper);
}

void TQuillmereViewerForm::createFolderPanel() {
    folderPanel_ = new TZekImagePanel;
    folderPanel_->setObjectName(QStringLiteral("ThumbPanel"));
    folderPanel_->SetAreaMargins(QMargins(10, 10, 10, 10));
    folderPanel_->StatusBar = statusBar();
    folderPanel_->ImgLoad().setSusiePluginExts(&context_.susieExts);
    folderPanel_->ImgLoad().setSusieDecode(
        [this](const QString &file, QImage &bitmap) { return context_.plugins.decode(file, bitmap); });
    folderPanel_->OnThumbLoad = [this](const TZekThumbItem &item, ThumbLoadResult &result) { ThumbLoaded(item, result); };
    folderPanel_->OnPassDone = [this] {
        if (cache_) cache_->Flush();  // on the drawing thread, which alone uses the cache while it runs
    };
    connect(folderPanel_, &TZekImagePanel::ThumbDblClick, this, &TQuillmereViewerForm::ThumbDblClick);
    connect(folderPanel_, &TZekImagePanel::GridChanged, this, [this] {
        if (state_.mode != dmThumbnail) return;
        updatePageNumber();
        UpdateStatusBar();
    });
    folderPanel_->installEventFilter(this);
    tree_ = new FolderTree;
    tree_->setObjectName(QStringLiteral("FolderTree"));
    tree_->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック")));
    connect(tree_, &FolderTree::folderChanged, this, &TQuillmereViewerForm::TreeFolderChanged);
    thumbView_ = new QSplitter(Qt::Horizontal);
    thumbView_->setObjectName(QStringLiteral("ThumbView"));
    thumbView_->setHandleWidth(1);
    thumbView_->addWidget(tree_);
    thumbView_->addWidget(folderPanel_);
    thumbView_->setStretchFactor(1, 1);
    thumbView_->setSizes({kFolderTreeWidth, thumbPanelSize_.width()});
    thumbView_->hide();
}

void TQuillmereViewerForm::createAlbumPanel() {
    albumPanel_ = new TZekImagePanel;
    albumPanel_->setObjectName(QStringLiteral("AlbumPanel"));
    albumPanel_->StatusBar = statusBar();
    albumPanel_->TempDir = QDir(context_.programFolder).filePath(QStringLiteral("temp"));
    connect(albumPanel_, &TZekImagePanel::ThumbDblClick, this, &TQuillmereViewerForm::ThumbDblClick);
    connect(albumPanel_, &TZekImagePanel::BgmError, this, &TQuillmereViewerForm::showBgmError);
    albumPanel_->installEventFilter(this);
    albumPanel_->hide();
}

// Read once per settings cycle: the panel's cells, the cache and the bars.
void TQuillmereViewerForm::readFolderModeSettings() {
    const ThumbShowSettings show = context_.config.readThumbShow();
    const ThumbnailSettings thumbnail = context_.config.readThumbnail();
    const CacheSystemSettings cacheSettings = context_.config.readCacheSystem();
    thumbLayout_ = show.layout;
    if (show.size.isValid() && !show.size.isEmpty()) thumbPanelSize_ = show.size;
    keepThumbPanelSize_ = show.sizeMode == QLatin1String("savesize");
    if (wallpaperPath_.isEmpty() && !thumbnail.backImage.isEmpty()) {  // the user's wallpaper over the theme's
        wallpaperPath_ = thumbnail.backImage;
        imaging::ZekImageComposer &look = folderPanel_->background();
        look.setCenter(thumbnail.centerImage);
        look.setArranges(!thumbnail.centerImage);
        look.setStretch(thumbnail.stretch);
        look.setBrightness(thumbnail.brightness);
        imaging::TZekImgLoad hook;
        hook.setSusiePluginExts(&context_.susieExts);
        imaging::TImgUtil loader;
        loader.Hook = &hook;
        loader.GetType = imaging::igtNormal;
        look.setPicture(loader.LoadFile(wallpaperPath_, 0, 0) == 0 ? loader.Bitmap : QImage());
    }
    TZekThumbnailSettings &cells = folderPanel_->ThumbnailSettings();
    cells.ImageWidth = cells.ImageHeight = thumbnail.size;
    cells.MarginLeft = cells.MarginTop = cells.MarginRight = cells.MarginBottom = thumbnail.margin;
    cells.EffectKind = thumbnail.effectKind;
    cells.EffactValue = thumbnail.effectValue;
    cacheEnabled_ = cacheSettings.enable;
    if (!cache_) {
        cache_ = std::make_unique<TZekImgCacheCtrl>();
        cache_->CacheDir = QDir(context_.programFolder).filePath(QStringLiteral("cache"));
        QDir().mkpath(cache_->CacheDir);
    }
    if (!cacheSettings.fileDir.isEmpty()) cache_->CacheDir = cacheSettings.fileDir;
    // Cache files written before photos stood upright by their Exif orientation are made again, once.
    if (!context_.config.cacheHoldsUprightThumbnails()) {
        TZekImgCacheCtrl::RemoveAllCacheFiles(cache_->CacheDir);
        if (!context_.config.SaveCacheHoldsUprightThumbnails()) ReportSettingsNotSaved(this, context_.config);
    }
    cache_->ImgUtil = &folderPanel_->ImgUtil();
    cache_->SusieExts = &context_.susieExts;
    cache_->ThumbWidth = thumbnail.size;
    cache_->NoCacheDirList = cacheSettings.noCacheFolders;
    folderSettingsRead_ = true;
}

void TQuillmereViewerForm::EnterThumbnailMode() {
    StopBackgroundLoading();
    if (imageArea_) imageArea_->StopAnimation();
    if (!LowerExtension(state_.target).isEmpty()) state_.target = QFileInfo(state_.target).absolutePath();
    if (!folderPanel_) createFolderPanel();
    applyPanelLook(*folderPanel_);
    if (!folderSettingsRead_) readFolderModeSettings();
    showInContainer(thumbView_, true);
    applyBars(thumbLayout_);
    SetupTitleArea();
    FitWindowToContent();
    PlaceWindow();
    if (!tree_->selectFolder(state_.target)) TreeFolderChanged(state_.target);  // a folder the tree cannot show is still listed
    else if (QDir::cleanPath(folderPanel_->path()) != QDir::cleanPath(state_.target)) TreeFolderChanged(state_.target);
    folderPanel_->setFocus();
}

void TQuillmereViewerForm::EnterAlbumMode() {
    StopBackgroundLoading();
    if (imageArea_) imageArea_->StopAnimation();
    if (!albumPanel_) createAlbumPanel();
    if (!albumSettingsRead_) {
        const AlbumShowSettings show = context_.config.readAlbumShow();
        albumLayout_ = show.layout;
        albumLayout_.SizeFixed = false;
        albumPanel_->AlbumLoadBgmPlay = show.playBgm;
        desktopCenter_ = true;  // an album's windows are centred on the desktop
        albumSettingsRead_ = true;
    }
    applyPanelLook(*albumPanel_);
    albumPanel_->setFixedSize(kAlbumPanelSize);
    showInContainer(albumPanel_, false);
    applyBars(albumLayout_);
    UpdateTitle();
    albumPanel_->LoadPath(state_.target);
    albumPanel_->update();
    SetupTitleArea();
    FitWindowToContent();
    PlaceWindow();
}

void TQuillmereViewerForm::ThumbLoaded(const TZekThumbItem &item, ThumbLoadResult &result) {
    if (!cacheEnabled_ || !cache_) return;
    TZekImgCacheInfo info;
    cache_->GetThumbnail(result.bitmap, item.FileName, info, cache_->ThumbWidth);
    result.orgWidth = info.OrgWidth;
    result.orgHeight = info.OrgHeight;
}

void TQuillmereViewerForm::TreeFolderChanged(const QString &folder) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StopBackgroundLoading();
    const QString targetFolder = LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath();
    if (QDir::cleanPath(targetFolder) != QDir::cleanPath(folder)) state_.target = folder;
    if (state_.mode == dmThumbnail && folderPanel_) {
        folderPanel_->LoadPath(folder);
        folderPanel_->update();
        if (addressBox_) addressBox_->setText(folder);
    }
    updatePageNumber();
    UpdateStatusBar();
    UpdateTitle();
    QApplication::restoreOverrideCursor();
}

void TQuillmereViewerForm::ParentFolder() {
    if (state_.mode != dmThumbnail || !tree_) return;
    const QString folder = tree_->currentFolder().isEmpty() ? state_.target : tree_->currentFolder();
    QDir parent(folder);
    if (!parent.cdUp()) return;
    if (!tree_->selectFolder(parent.absolutePath())) TreeFolderChanged(parent.absolutePath());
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
    controls::TZekImageButton *above = buttons_[12];
    fitTitleArea(above);
    above->setParent(expTitle_);
    above->show();
    address->addWidget(above);
    connect(above, &QAbstractButton::clicked, this, &TQuillmereViewerForm::ParentFolder);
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
    controls::TZekImageButton *bgm = buttons_[13];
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
    if (album && albumPanel_) {
        const TQuillmereAlbumInfo &info = albumPanel_->Album().AlbumInfo;
        albumTitle_->setText(info.AlbumDescription.isEmpty() ? info.AlbumName : info.AlbumDescription);
    } else {
        addressBox_->setText(LowerExtension(state_.target).isEmpty() ? state_.target : QFileInfo(state_.target).absolutePath());
    }
}

void TQuillmereViewerForm::setAlbumBgm() {
    if (!albumPanel_ || state_.mode != dmAlbum) return;
    BgmControl control{[this] { return albumPanel_->PlayingBgm(); }, [this] { albumPanel_->PlayAlbumBgm(); },
                       [this] { albumPanel_->StopBgm(); }, [this](int volume) { albumPanel_->SetBgmVolume(volume); }};
    TfrmBgmSetting dialog(albumPanel_->Album().BgmInfo, std::move(control), this);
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
