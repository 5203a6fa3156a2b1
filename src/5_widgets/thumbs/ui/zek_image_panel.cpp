#include "thumbs/ui/zek_image_panel.h"

#include "music/music_player.h"

#include "thumbs/album_page.h"
#include "thumbs/folder_listing.h"
#include "view/view_geometry.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QToolTip>

namespace qm {
using namespace imaging;

TZekImagePanel::TZekImagePanel(QWidget *parent) : QWidget(parent), album_(std::make_unique<TQuillmereAlbum>()) {
    settings_.ImageWidth = 90;
    settings_.ImageHeight = 90;
    settings_.MarginLeft = settings_.MarginTop = settings_.MarginRight = settings_.MarginBottom = 5;
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TZekImagePanel::~TZekImagePanel() {
    stopLocatingItems();
    StopAll();
}

// --- what is shown --------------------------------------------------------

void TZekImagePanel::LoadPath(const QString &path) {
    path_ = path;
    dropHint();
    stopLocatingItems();
    StopDrawing();
    StopBgm();
    items_.Clear();
    pager_.setContent(0, false, false);
    if (path.isEmpty()) return;
    pager_.Reset();
    if (QFileInfo(path).suffix().toLower() != QLatin1String("albm")) {
        viewMode_ = vmDir;
        computeGrid();
        listFolder();
    } else {
        album_ = std::make_unique<TQuillmereAlbum>();
        viewMode_ = vmAlbum;
        albumFileName_ = path;
        if (loadAlbum()) {
            startLocatingItems();
            if (AlbumLoadBgmPlay && album_->BgmInfo.BgmFileSize > 0) {
                if (StatusBar) StatusBar->showMessage(QStringLiteral("BGMをロード中..."));
                PlayAlbumBgm();
                if (StatusBar) StatusBar->clearMessage();
            }
        } else {
            pager_.PageNo = 0;
            pager_.LastPageCount = 0;
        }
    }
    needsRedraw_ = true;
}

void TZekImagePanel::listFolder() {
    for (const FolderEntry &entry : ListThumbnailFolder(path_, hook_.SusiePluginExts())) {
        auto item = std::make_unique<TZekThumbItem>();
        item->ItemIndex = items_.Count();
        item->FileName = entry.path;
        item->FileAttr = entry.attributes;
        item->FileSize = int32_t(std::min<int64_t>(entry.size, INT32_MAX));
        item->FileDate = entry.date;
        item->DisplayName = entry.path;
        item->EffectCanvas = this;
        item->EffectKind = settings_.EffectKind;
        item->CellWidth = settings_.ImageWidth;
        item->CellHeight = settings_.ImageHeight;
        item->BackColor = 0xFFFFFF;
        items_.Add(std::move(item));
    }
    pager_.setContent(items_.Count(), false, false);
}

bool TZekImagePanel::loadAlbum() {
    items_.Clear();
    pager_.setContent(0, true, false);
    if (album_->LoadAlbum(albumFileName_, false, true) == -1) {
        QMessageBox::critical(
            this, QString(),
            album_->unsupportedVersion()
                ? QStringLiteral("このアルバムファイルはサポートされていないバージョンです。")
                : QStringLiteral("アルバムファイルを読み込めません。ファイルが破損している可能性があります。"));
        return false;
    }
    const TQuillmereAlbumInfo &info = album_->AlbumInfo;
    if (info.AlbumDispType == adImage) {
        pager_.setPageItemCount(info.VisibleCount);
    } else if (info.AlbumDispType == adThumb && !album_->ImageSettings.empty()) {
        const TZekArea &image = album_->ImageSettings.front()->Image;
        settings_.IsCover = false;
        settings_.ImageWidth = image.AreaWidth;
        settings_.ImageHeight = image.AreaHeight;
        settings_.MarginLeft = image.MarginLeft;
        settings_.MarginTop = image.MarginTop;
        settings_.MarginRight = image.MarginRight;
        settings_.MarginBottom = image.MarginBottom;
        areaMargins_ = QMargins(info.ImageAreaMarginLeft, info.ImageAreaMarginTop, info.ImageAreaMarginRight,
                                info.ImageAreaMarginBottom);
        computeGrid();
    }
    const bool centred = info.BackPosition == QLatin1String("center");
    background_.setCenter(centred);
    background_.setArranges(!centred);
    background_.setStretch(info.BackStretch);
    background_.setBrightness(info.Brightness);
    SetBackgroundPictureLater([bytes = info.BackImage.bytes] { return AlbumBackgroundPicture(bytes); });
    for (int i = 0; i < info.FileCount; ++i) {
        auto item = std::make_unique<TZekThumbItem>();
        item->EffectCanvas = this;
        item->EffectKind = info.ThumbSettings.EffectKind;
        item->setBaseValue(info.ThumbSettings.EffactValue);
        item->ItemIndex = i;
        items_.Add(std::move(item));
    }
    pager_.setContent(items_.Count(), true, album_->AlbumCover.Enabled);
    return true;
}

void TZekImagePanel::startLocatingItems() {
    const int last = album_->AlbumInfo.FileCount - 1;
    if (last < std::max(pager_.PageItemCount, 1)) return;  // one page: its own reads locate them
    stopLocating_ = false;
    locator_ = std::thread([this, file = albumFileName_, last] {
        TQuillmereAlbum own;  // its own reader: the panel's album stays on the UI thread
        if (own.LoadAlbum(file, false, true) != 0 || !own.LocateItems(last, stopLocating_)) return;
        // Delivered to the UI thread; a panel gone by then takes nothing.
        QMetaObject::invokeMethod(
            this,
            [this, file, positions = own.itemPositions()] {
                if (viewMode_ == vmAlbum && albumFileName_ == file) album_->AdoptItemPositions(positions);
            },
            Qt::QueuedConnection);
    });
}

void TZekImagePanel::stopLocatingItems() {
    if (!locator_.joinable()) return;
    stopLocating_ = true;
    locator_.join();
}

// The hint on screen names a cell of the page that is gone.
void TZekImagePanel::dropHint() {
    if (toolTip().isEmpty()) return;
    setToolTip(QString());
    QToolTip::hideText();
}

void TZekImagePanel::SetAreaMargins(const QMargins &margins) {
    areaMargins_ = margins;
}

// An album of fixed slots keeps its own page size whatever the panel's size.
void TZekImagePanel::computeGrid() {
    if (viewMode_ == vmAlbum && album_->AlbumInfo.AlbumDispType == adImage)
        pager_.setPageItemCount(album_->AlbumInfo.VisibleCount);
    else
        pager_.ComputeGrid(settings_, areaMargins_, size());
}

// --- paging ---------------------------------------------------------------

// Every page move ends the running pass first: the cells and the pager
// change on the UI thread only while no pass reads them.
bool TZekImagePanel::movePage(bool (ThumbPager::*move)()) {
    stopPass();
    const int first = pager_.TopIndex, last = pager_.pageLast();
    if (!(pager_.*move)()) return false;
    dropHint();
    for (int i = first; i <= last; ++i) {
        TZekThumbItem *item = items_.Items(i);
        if (item->effectState() != esRest) item->SetEffectState(esRest);  // no animation on a page left
        // An album keeps the bitmaps of the shown page only; its cells are read again when the page returns.
        if (viewMode_ == vmAlbum && item->Loaded) {
            item->Unload();
            item->Picture = QImage();
        }
    }
    needsRedraw_ = true;
    update();
    return true;
}

bool TZekImagePanel::FirstPage() {
    return movePage(&ThumbPager::FirstPage);
}
bool TZekImagePanel::PrevPage() {
    return movePage(&ThumbPager::PrevPage);
}
bool TZekImagePanel::NextPage() {
    return movePage(&ThumbPager::NextPage);
}
bool TZekImagePanel::LastPage() {
    return movePage(&ThumbPager::LastPage);
}
int TZekImagePanel::PageCount() {
    return pager_.PageCount();
}

// --- drawing --------------------------------------------------------------

void TZekImagePanel::SetBackgroundPictureLater(std::function<QImage()> decode) {
    backgroundLater_ = view::PictureLater(std::move(decode));
    needsRedraw_ = true;
    update();
}

const QImage &TZekImagePanel::composedBackground() {
    if (backgroundLater_.pending()) background_.setPicture(backgroundLater_.take());
    background_.setSize(size());
    return background_.compose();
}

void TZekImagePanel::paintEvent(QPaintEvent *) {
    if (needsRedraw_) {
        needsRedraw_ = false;
        stopPass();  // its last step must not land on the new page
        const QImage &back = composedBackground();
        pageBitmap_ = pageOver(back);
        if (items_.Count() > 0 || (viewMode_ == vmAlbum && pager_.hasCover())) startPass();
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (pageBitmap_.width() > 0) painter.drawImage(0, 0, pageBitmap_);
}

void TZekImagePanel::resizeEvent(QResizeEvent *) {
    stopPass();
    computeGrid();
    needsRedraw_ = true;
    emit GridChanged();
}

void TZekImagePanel::stopPass() {
    if (drawer_) drawer_->stop();
    drawer_.reset();
}

// A page left half drawn is drawn again at the next paint.
void TZekImagePanel::StopDrawing() {
    if (drawer_ && !drawer_->finished()) needsRedraw_ = true;
    stopPass();
}

void TZekImagePanel::RequestStop() {
    if (drawer_ && !drawer_->finished()) needsRedraw_ = true;  // a page left half drawn is drawn again
    if (drawer_) drawer_->requestStop();
    stopLocating_ = true;
}

void TZekImagePanel::StopAll() {
    StopBgm();
    StopDrawing();
}

void TZekImagePanel::startPass() {
    stopPass();
    if (viewMode_ == vmDir && pager_.PageItemCount <= 0) return;  // nothing fits: no cell is placed
    // Cells of the page not drawn yet are not under the mouse.
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i) items_.Items(i)->ImageArea = QRect();
    // What the pass lays out is fixed here, on the UI thread.
    PassLayout layout{settings_,       areaMargins_,   pager_.TopIndex,     pager_.ColCount,
                      pager_.RowCount, items_.Count(), devicePixelRatioF(), {}};
    drawer_ = std::make_unique<TZekThreadDrawCanvas>(this);
    if (viewMode_ == vmDir) {
        layout.cells = folderPageCells(layout);  // which cells need pictures: no step asks the UI thread
        ThumbnailSource *source = source_ ? source_ : &ownSource_;
        drawer_->start([this, layout = std::move(layout), source](TZekThreadDrawCanvas &worker) {
            folderPass(worker, layout, *source);
        });
    } else {
        drawer_->start([this, layout](TZekThreadDrawCanvas &worker) { albumPass(worker, layout); });
    }
}

void TZekImagePanel::drawPlaced(const QPoint &at, const QImage &image) {
    if (image.isNull()) return;
    if (pageBitmap_.isNull()) pageBitmap_ = pageOver(composedBackground());
    QPainter(&pageBitmap_).drawImage(at, image);  // a cell made in device pixels lands pixel for pixel
    update(QRectF(at, image.deviceIndependentSize()).toAlignedRect());
}

// The background and the album's texts keep their size in window units: they are drawn enlarged on a
// page of more device pixels; the cells bring their own.
QImage TZekImagePanel::pageOver(const QImage &background) const {
    const double ratio = devicePixelRatioF();
    if (ratio == 1.0 || background.isNull()) return background.copy();
    QImage page(view::ToDevicePixels(background.size(), ratio), background.format());
    page.setDevicePixelRatio(ratio);
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), background.size()), background);
    return page;
}

// Animation frames land on the page copy too, so a repaint shows the cell as it is now.
void TZekImagePanel::drawCell(const QPoint &at, const QImage &cell) {
    drawPlaced(at, cell);
}

}  // namespace qm
