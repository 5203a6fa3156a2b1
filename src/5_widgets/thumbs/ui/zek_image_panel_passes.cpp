// The thumbnail panel's drawing passes, run on its drawing thread: a folder
// page in the grid, an album page as the album lays it out. Every step that
// touches the page, the cells or the album reader runs on the UI thread.

#include "thumbs/ui/zek_image_panel.h"

#include "thumbs/album_page.h"
#include "thumbs/thumb_hint.h"

namespace qm {
using namespace imaging;

// Where the page's cells go, taken on the UI thread with whether each is loaded.
std::vector<TZekImagePanel::PassCell> TZekImagePanel::folderPageCells(const PassLayout &layout) const {
    const TZekThumbnailSettings &s = layout.settings;
    const QMargins &area = layout.areaMargins;
    std::vector<PassCell> cells;
    int x = 0, y = s.MarginTop, column = 0, row = 0;
    for (int index = layout.topIndex; index < layout.cellCount && row < layout.rowCount; ++index) {
        TZekThumbItem *item = items_.Items(index);
        x += s.MarginLeft;
        cells.push_back(
            {item, item->FileName, QRect(x + area.left(), y + area.top(), s.ImageWidth, s.ImageHeight), item->Loaded});
        if (++column == layout.colCount) {
            ++row;
            column = 0;
            x = 0;
            y += s.MarginTop + s.ImageHeight + s.MarginBottom;
        } else {
            x += s.ImageWidth + s.MarginRight;
        }
    }
    return cells;
}

// The page's pictures are made on the drawing thread and a helper at once; each
// cell is then handed to the UI thread once, in page order, to be set and drawn.
void TZekImagePanel::folderPass(TZekThreadDrawCanvas &worker, const PassLayout &layout, ThumbnailSource &source) {
    const TZekThumbnailSettings &s = layout.settings;
    const std::vector<PassCell> &cells = layout.cells;
    std::vector<ThumbPicture> pictures(cells.size());
    // Read for the cell's device pixels, so the screen shows them sharp.
    const int width = qRound(s.ImageWidth * layout.ratio), height = qRound(s.ImageHeight * layout.ratio);
    const auto make = [&](int cell, int decoder) {
        const PassCell &at = cells[size_t(cell)];
        if (!at.loaded) pictures[size_t(cell)] = source.Thumbnail(decoder, at.fileName, width, height);
    };
    const auto deliver = [&](int cell) {
        const PassCell &at = cells[size_t(cell)];
        ThumbPicture &picture = pictures[size_t(cell)];
        const bool last = size_t(cell) + 1 == cells.size();
        return worker.Synchronize([&] {
            TZekThumbItem *item = at.item;
            item->ImageArea = at.imageArea;
            item->BackImage = background_.composed();  // the background as it is now
            if (!item->Loaded) {
                item->OrgWidth = picture.orgWidth;
                item->OrgHeight = picture.orgHeight;
                item->PixelFormat = uint8_t(PixelFormatCode(picture.bitsPerPixel));
                item->HintText.clear();
                item->DevicePixelRatio = layout.ratio;
                item->SetPictureFromBitmap(picture.bitmap);
                // A picture that gave nothing is read again at the next pass.
                item->Loaded = !picture.bitmap.isNull() && item->CellBitmap.width() > 0;
            }
            item->setBaseValue(s.EffactValue);
            item->SetEffectState(esRest);
            drawPlaced(at.imageArea.topLeft(), item->CellBitmap);
            if (last) emit PageDrawn();
        });
    };
    worker.DecodeInOrder(int(cells.size()), ThumbnailSource::kDecoders, make, deliver);
    source.PassDone();
}

void TZekImagePanel::drawTextItems() {
    for (const auto &item : album_->TextItems) {
        const PlacedBitmap box = AlbumTextItemBox(*item, size(), pageBitmap_);
        drawPlaced(box.at, box.image);
    }
}

void TZekImagePanel::drawCover() {
    const PlacedBitmap picture = AlbumCoverPicture(album_->AlbumCover, size());
    drawPlaced(picture.at, picture.image);
    const PlacedBitmap text = AlbumCoverText(album_->AlbumCover, size(), pageBitmap_);
    coverTextArea_ = text.rect();
    drawPlaced(text.at, text.image);
}

void TZekImagePanel::albumPass(TZekThreadDrawCanvas &worker, const PassLayout &layout) {
    AlbumPageFlow flow;
    bool ready = false, coverPage = false;
    const int first = layout.topIndex, count = layout.cellCount;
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
                readResult = album_->ReadAlbumItem(index, scratch, position, stream::ReadMode::PictureHeads);
                position = album_->StreamPosition;
            }))
            break;
        if (!loaded && readResult != 0) continue;  // an unreadable item: skip the cell
        const AlbumItemPreview preview = loaded ? AlbumItemPreview{} : AlbumItemThumbnail(scratch);
        bool more = true;
        const bool stepped = worker.Synchronize([&] {
            TQuillmereImageSetting *slot = flow.Slot();
            if (!slot) return;  // no slot for this cell: skipped
            item->BackImage = background_.composed();
            if (!loaded) {
                item->AlbumPosition = position;
                item->FileName = scratch.FileName;
                item->Comment = scratch.ImageComment;
                item->FileSize = scratch.FileSize;
                item->OrgWidth = preview.original.width();
                item->OrgHeight = preview.original.height();
                item->FitToPicture = true;
                item->HintText.clear();
                item->SetPictureFromBitmap(preview.thumbnail);
                item->Loaded = true;
            } else {
                item->Compose();
            }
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
            more = flow.Advance();
        });
        if (!stepped || !more) break;
    }
}

}  // namespace qm
