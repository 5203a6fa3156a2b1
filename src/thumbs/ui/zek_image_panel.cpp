/*
 * Shows a folder or an album file as pages of thumbnail cells. Loading fills the cell list and the
 * pager and marks the page for redrawing; the next paint event copies the background into the page
 * bitmap and starts a pass, which reads the pictures one by one and hands its drawing steps over
 * through Synchronize. Cells, pager and page bitmap are shared with that pass, so loading, paging
 * and resizing stop it before they change them. The mouse handlers find cells by the areas the
 * pass has recorded.
 */
#include "thumbs/ui/zek_image_panel.h"

#include "album/music_player.h"

#include "settings/stream/picture_info.h"
#include "thumbs/album_page.h"
#include "thumbs/folder_listing.h"
#include "thumbs/thumb_hint.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>

namespace qm {
using namespace imaging;

TZekImagePanel::TZekImagePanel(QWidget *parent) : QWidget(parent), album_(std::make_unique<TQuillmereAlbum>()) {
    settings_.ImageWidth = 90;
    settings_.ImageHeight = 90;
    settings_.MarginLeft = settings_.MarginTop = settings_.MarginRight = settings_.MarginBottom = 5;
    loader_.Hook = &hook_;
    loader_.GetType = igtPreview;
    // Without tracking, Qt reports moves only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // paintEvent fills the whole widget itself, so Qt can leave out erasing it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TZekImagePanel::~TZekImagePanel() {
    // The running pass works on this object's members, so it has to end before they are destroyed.
    StopAll();
}

// --- what is shown --------------------------------------------------------

void TZekImagePanel::LoadPath(const QString &path) {
    path_ = path;
    // The pass holds plain pointers to cells and reads the album, so it must stop before the list
    // is cleared or the album replaced.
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
    // Nothing is drawn here: the next paint event sees the mark and starts the pass.
    needsRedraw_ = true;
}

void TZekImagePanel::listFolder() {
    // Cells get only their file facts and cell size here; the pass reads the pictures, one page at
    // a time.
    for (const FolderEntry &entry : ListThumbnailFolder(path_, hook_.SusiePluginExts())) {
        auto item = std::make_unique<TZekThumbItem>();
        item->ItemIndex = items_.Count();
        item->FileName = entry.path;
        item->FileAttr = entry.attributes;
        // Sizes beyond 32 bits are capped: a 3 GB file is held as 2147483647.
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
        QMessageBox::critical(this, QString(), QStringLiteral("このアルバムファイルはサポートされていないバージョンです。"));
        return false;
    }
    const TQuillmereAlbumInfo &info = album_->AlbumInfo;
    // An image album fixes the number of cells on a page. A thumbnail album takes cell size and
    // margins from its first image setting, which overwrites the panel's settings_ and so needs a
    // new grid.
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
    // Centring and arranging exclude each other: a BackPosition other than "center" turns
    // arranging on.
    const bool centred = info.BackPosition == QLatin1String("center");
    background_.setCenter(centred);
    background_.setArranges(!centred);
    background_.setStretch(info.BackStretch);
    background_.setBrightness(info.Brightness);
    background_.setPicture(DecodeAlbumJpeg(info.BackImage.bytes));
    // One empty cell per file of the album. Name, comment and picture are read when the page is
    // drawn, with the cell's place in the list as the index given to ReadAlbumItem.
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

void TZekImagePanel::SetAreaMargins(const QMargins &margins) { areaMargins_ = margins; }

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
    // Taken before the move, since the clean-up below is for the page being left.
    const int first = pager_.TopIndex, last = pager_.pageLast();
    if (!(pager_.*move)()) return false;
    for (int i = first; i <= last; ++i) {
        TZekThumbItem *item = items_.Items(i);
        if (item->effectState() != esRest) item->SetEffectState(esRest);  // no animation on a page left
        // An album keeps the bitmaps of the shown page only; its cells are read again when the page returns.
        if (viewMode_ == vmAlbum && item->Loaded) {
            // Folder cells keep their pictures instead, so going back to a folder page does not
            // read loaded files again.
            item->Unload();
            item->Picture = QImage();
        }
    }
    needsRedraw_ = true;
    update();
    return true;
}

bool TZekImagePanel::FirstPage() { return movePage(&ThumbPager::FirstPage); }
bool TZekImagePanel::PrevPage() { return movePage(&ThumbPager::PrevPage); }
bool TZekImagePanel::NextPage() { return movePage(&ThumbPager::NextPage); }
bool TZekImagePanel::LastPage() { return movePage(&ThumbPager::LastPage); }
int TZekImagePanel::PageCount() { return pager_.PageCount(); }

// --- drawing --------------------------------------------------------------

const QImage &TZekImagePanel::composedBackground() {
    background_.setSize(size());
    return background_.compose();
}

void TZekImagePanel::paintEvent(QPaintEvent *) {
    if (needsRedraw_) {
        needsRedraw_ = false;
        stopPass();  // its last step must not land on the new page
        const QImage &back = composedBackground();
        // A separate copy, since cells are painted into the page while the plain background is
        // still needed behind each cell.
        pageBitmap_ = back.copy();
        if (items_.Count() > 0 || (viewMode_ == vmAlbum && pager_.hasCover())) startPass();
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (pageBitmap_.width() > 0) painter.drawImage(0, 0, pageBitmap_);
}

void TZekImagePanel::resizeEvent(QResizeEvent *) {
    // The pass reads the pager, so it stops before the grid changes.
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
    // Asked before stopPass, which drops the drawer and the answer with it.
    if (drawer_ && !drawer_->finished()) needsRedraw_ = true;
    stopPass();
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
    const PassLayout layout{settings_, areaMargins_, pager_.TopIndex, pager_.ColCount, pager_.RowCount,
                            items_.Count()};
    drawer_ = std::make_unique<TZekThreadDrawCanvas>(this);
    // The layout is captured by value: it is a local, and the pass goes on after this call
    // returns.
    if (viewMode_ == vmDir) drawer_->start([this, layout](TZekThreadDrawCanvas &worker) { folderPass(worker, layout); });
    else drawer_->start([this, layout](TZekThreadDrawCanvas &worker) { albumPass(worker, layout); });
}

// Draws into the page bitmap and asks for a repaint of that rectangle only, so later paints show
// the image without a new pass. It touches the widget, so the passes call it inside Synchronize.
void TZekImagePanel::drawPlaced(const QPoint &at, const QImage &image) {
    if (image.isNull()) return;
    if (pageBitmap_.isNull()) pageBitmap_ = composedBackground().copy();
    QPainter(&pageBitmap_).drawImage(at, image);
    update(QRect(at, image.size()));
}

// Animation frames land on the page copy too, so a repaint shows the cell as it is now.
void TZekImagePanel::drawCell(const QPoint &at, const QImage &cell) { drawPlaced(at, cell); }

// For each cell the pass asks for the loaded state, reads the picture on its own thread so that
// the window stays responsive, then stores and draws the result in one Synchronize step. A false
// return from Synchronize ends the loop.
void TZekImagePanel::folderPass(TZekThreadDrawCanvas &worker, const PassLayout &layout) {
    const TZekThumbnailSettings &s = layout.settings;
    const QMargins &area = layout.areaMargins;
    const int first = layout.topIndex, colCount = layout.colCount, rowCount = layout.rowCount;
    const int count = layout.cellCount;
    // With 90 × 90 cells, margins of 5 and no area margins, columns start at x = 5, 105, 205 and
    // rows at y = 5, 105: x gains 90 + 5 after a cell and 5 before the next.
    int x = 0, y = s.MarginTop, column = 0, row = 0;
    for (int index = first; index < count && !worker.Terminated(); ++index) {
        TZekThumbItem *item = items_.Items(index);
        x += s.MarginLeft;
        const QRect imageArea(x + area.left(), y + area.top(), s.ImageWidth, s.ImageHeight);
        bool loaded = false;
        QImage bitmap;
        ThumbLoadResult result;
        int pixelFormat = 0;
        if (!worker.Synchronize([&] { loaded = item->Loaded; })) break;
        if (!loaded) {
            // The callback goes first; only when it leaves a bitmap of zero width is the file read
            // through the loader. Both run on the pass's thread.
            if (OnThumbLoad) OnThumbLoad(*item, result);
            if (result.bitmap.width() != 0) {
                bitmap = result.bitmap;
                pixelFormat = PixelFormatCode(bitmap.depth() == 32 ? 32 : 24);
            } else {
                loader_.LoadFile(item->FileName, s.ImageWidth, s.ImageHeight);
                bitmap = loader_.Bitmap;
                result.orgWidth = loader_.OrgWidth;
                result.orgHeight = loader_.OrgHeight;
                pixelFormat = PixelFormatCode(loader_.BitsPerPixel);
            }
        }
        // Reading can take long, so a stop asked for meanwhile is noticed before the result is
        // handed over.
        if (worker.Terminated()) break;
        const bool drawn = worker.Synchronize([&] {
            item->ImageArea = imageArea;
            item->BackImage = background_.composed();  // the background as it is now
            // For a cell loaded earlier, `result` and `bitmap` were never filled, and storing them
            // would wipe its facts and picture.
            if (!item->Loaded) {
                item->OrgWidth = result.orgWidth;
                item->OrgHeight = result.orgHeight;
                item->PixelFormat = uint8_t(pixelFormat);
                item->HintText.clear();
                item->SetPictureFromBitmap(bitmap);
                // A picture that gave nothing is read again at the next pass.
                item->Loaded = !bitmap.isNull() && item->CellBitmap.width() > 0;
            }
            item->setBaseValue(s.EffactValue);
            item->SetEffectState(esRest);
            drawPlaced(imageArea.topLeft(), item->CellBitmap);
        });
        if (!drawn) break;
        if (++column == colCount) {
            ++row;
            column = 0;
            x = 0;
            y += s.MarginTop + s.ImageHeight + s.MarginBottom;
        } else {
            x += s.ImageWidth + s.MarginRight;
        }
        // The page ends after rowCount full rows, even if cells remain for later pages.
        if (row == rowCount) break;
    }
    // Every way out of the loop leads here, so the callback also runs after a stopped pass, and on
    // the pass's thread.
    if (OnPassDone) OnPassDone();
}

void TZekImagePanel::drawTextItems() {
    // Each box is built from the page as drawn so far, so the list order decides what lies on top.
    for (const auto &item : album_->TextItems) {
        const PlacedBitmap box = AlbumTextItemBox(*item, size(), pageBitmap_);
        drawPlaced(box.at, box.image);
    }
}

void TZekImagePanel::drawCover() {
    // The picture goes first because the text box is built from the page bitmap with the picture
    // already in it.
    const PlacedBitmap picture = AlbumCoverPicture(album_->AlbumCover, size());
    drawPlaced(picture.at, picture.image);
    const PlacedBitmap text = AlbumCoverText(album_->AlbumCover, size(), pageBitmap_);
    // Kept for the mouse handlers: on the cover page only this area reacts.
    coverTextArea_ = text.rect();
    drawPlaced(text.at, text.image);
}

void TZekImagePanel::albumPass(TZekThreadDrawCanvas &worker, const PassLayout &layout) {
    AlbumPageFlow flow;
    bool ready = false, coverPage = false;
    const int first = layout.topIndex, count = layout.cellCount;
    // One step settles what the page is: the cover, or cells placed by `flow`. If the flow does
    // not start, nothing is drawn, not even the text items.
    if (!worker.Synchronize([&] {
            coverPage = pager_.onCoverPage();
            ready = coverPage || flow.Start(*album_, size());
        }) ||
        !ready)
        return;
    if (coverPage) {
        worker.Synchronize([&] { drawTextItems(); }) && worker.Synchronize([&] { drawCover(); });
        return;
    }
    if (!worker.Synchronize([&] { drawTextItems(); })) return;
    const bool titles = album_->AlbumInfo.TitleVisible;
    for (int index = first; index < count && !worker.Terminated(); ++index) {
        TZekThumbItem *item = items_.Items(index);
        bool loaded = false;
        TQuillmereAlbumItem scratch;
        int64_t position = 0;
        int readResult = 0;
        if (!worker.Synchronize([&] {
                loaded = item->Loaded;
                if (loaded) return;
                // The read and the StreamPosition that belongs to it stay in one step, so no other
                // UI work can move the album's stream in between.
                readResult = album_->ReadAlbumItem(index, scratch, position, stream::ReadMode::PictureHeads);
                position = album_->StreamPosition;
            }))
            break;
        // The flow is not advanced here, so the next readable item takes this slot.
        if (!loaded && readResult != 0) continue;  // an unreadable item: skip the cell
        QImage thumbnail;
        QSize original;
        if (!loaded) {
            // Decoding stays outside Synchronize to keep the UI thread free. Of the full picture
            // only the size is taken.
            thumbnail = DecodeAlbumJpeg(scratch.ThumbImage.bytes);
            original = stream::jpegSize(scratch.JpgImage.bytes);
        }
        bool more = true;
        const bool stepped = worker.Synchronize([&] {
            TQuillmereImageSetting *slot = flow.Slot();
            // `more` stays true, so the loop goes on with the next item.
            if (!slot) return;  // no slot for this cell: skipped
            item->BackImage = background_.composed();
            if (!loaded) {
                item->AlbumPosition = position;
                item->FileName = scratch.FileName;
                item->Comment = scratch.ImageComment;
                item->FileSize = scratch.FileSize;
                item->OrgWidth = original.width();
                item->OrgHeight = original.height();
                item->FitToPicture = true;
                item->HintText.clear();
                item->SetPictureFromBitmap(thumbnail);
                // Set whatever the thumbnail decoded to, unlike in folderPass, so a cell without a
                // picture is not read again while its page stays.
                item->Loaded = true;
            } else {
                // The picture is still held, but the background behind it may have changed, so the
                // cell is only composed anew.
                item->Compose();
            }
            // The caption is drawn before the cell, so the picture lies on top where the two
            // overlap.
            if (titles) {
                const CaptionStyle style = CaptionStyleFor(*slot);
                item->CaptionArea = CaptionHitArea(style);
                const PlacedBitmap caption = AlbumCaptionBox(style, item->Comment, background_.composed());
                drawPlaced(caption.at, caption.image);
            }
            const QPoint at = flow.CellPosition(item->CellBitmap.size());
            item->ImageArea = QRect(at, item->CellBitmap.size());
            item->FitToPicture = true;
            item->SetEffectState(esRest);
            drawPlaced(at, item->CellBitmap);
            // Comes last, since the slot and cell position used above are those before the
            // advance; false ends the page.
            more = flow.Advance();
        });
        if (!stepped || !more) break;
    }
}

// --- the mouse ------------------------------------------------------------

TZekThumbItem *TZekImagePanel::cellAt(const QPoint &point) const {
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i)
        if (TZekThumbItem::strictlyContains(items_.Items(i)->ImageArea, point)) return items_.Items(i);
    return nullptr;
}

void TZekImagePanel::leaveHoveredCells(const TZekThumbItem *except) {
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i) {
        TZekThumbItem *item = items_.Items(i);
        // Cells are told apart by FileName, not by pointer, so another cell of the same file keeps
        // its hover too.
        if (item->effectState() == esHover && (!except || item->FileName != except->FileName))
            item->SetEffectState(esLeave);
    }
}

void TZekImagePanel::mouseMoveEvent(QMouseEvent *event) {
    if (viewMode_ == vmAlbum && pager_.onCoverPage()) {
        setCursor(coverTextArea_.contains(event->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const QPoint point = event->position().toPoint();
    TZekThumbItem *item = cellAt(point);
    bool inCaption = false;
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i)
        if (TZekThumbItem::strictlyContains(items_.Items(i)->CaptionArea, point)) {
            inCaption = true;
            // Sent on each move inside a caption, not just on entering it.
            emit ThumbGetComment(items_.Items(i));
            break;
        }
    if (item) {
        // Built at the first hover and kept until a pass fills the cell again and clears it.
        if (item->HintText.isEmpty())
            item->HintText = viewMode_ == vmAlbum ? AlbumCellHint(*item, album_->AlbumInfo.AlbumName)
                                                  : FolderCellHint(*item);
        setToolTip(item->HintText);
        setCursor(Qt::PointingHandCursor);
        // The test keeps repeated moves inside one cell from setting the hover state again.
        if (item->effectState() != esHover) item->SetEffectState(esHover);
        leaveHoveredCells(item);
    } else {
        leaveHoveredCells(nullptr);
        setCursor(inCaption ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setToolTip(QString());
    }
}

void TZekImagePanel::leaveEvent(QEvent *) {
    leaveHoveredCells(nullptr);
    setCursor(Qt::ArrowCursor);
}

void TZekImagePanel::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // In a double click Qt delivers this press first, so ThumbClick comes before ThumbDblClick.
    if (TZekThumbItem *item = cellAt(event->position().toPoint())) emit ThumbClick(item);
}

void TZekImagePanel::mouseDoubleClickEvent(QMouseEvent *event) {
    const QPoint point = event->position().toPoint();
    if (viewMode_ == vmAlbum && pager_.onCoverPage()) {
        if (TZekThumbItem::strictlyContains(coverTextArea_, point)) emit CoverTextDblClick();
        return;
    }
    if (TZekThumbItem *item = cellAt(point)) emit ThumbDblClick(item);
    // Checked apart from the picture: a point inside both areas gives both signals.
    for (int i = pager_.TopIndex; i <= pager_.pageLast(); ++i)
        if (TZekThumbItem::strictlyContains(items_.Items(i)->CaptionArea, point)) emit CommentDblClick(items_.Items(i));
}

}  // namespace qm
