#pragma once
// The pieces of an album page: the boxes of the album's text items, the
// framed cover picture and the cover text, the caption box under a picture,
// and the flow of picture cells. Each piece is composed as a bitmap with
// its place on the page; the panel draws it on its window and page copy.

#include "album/album.h"

#include <QImage>
#include <QPoint>
#include <QSize>

namespace qm {

struct PlacedBitmap {
    QPoint at;
    QImage image;  // null: nothing to draw
    QRect rect() const { return QRect(at, image.size()); }
};

// An album item's stored thumbnail, and the size of its picture standing upright by its Exif
// orientation (read from its JPEG header).
struct AlbumItemPreview {
    QImage thumbnail;
    QSize original;
};
AlbumItemPreview AlbumItemThumbnail(const TQuillmereAlbumItem &item);
// The album's background picture from its stored JPEG bytes; null when it has none.
QImage AlbumBackgroundPicture(const QByteArray &jpeg);

// One text item's box, composed over `page` (the page as drawn so far);
// null when the item is switched off.
PlacedBitmap AlbumTextItemBox(const TQuillmereTextItem &item, const QSize &panel, const QImage &page);

// The cover picture in its frame, placed as the cover's setting says.
PlacedBitmap AlbumCoverPicture(const TQuillmereCoverItem &cover, const QSize &panel);
// The cover text box over `page`; its rect is where a double-click opens the cover text.
PlacedBitmap AlbumCoverText(const TQuillmereCoverItem &cover, const QSize &panel, const QImage &page);

// The caption box of one picture slot, at the slot's current place.
struct CaptionStyle {
    TZekArea area;       // the slot's Title moved by the slot's Image position
    int referenceWidth;  // the slot's picture box width, for centring
    int veil;            // 0 … 255: how much of the background shows through
};
CaptionStyle CaptionStyleFor(const TQuillmereImageSetting &slot);
// The caption area before any fitting (hit tests of comments).
QRect CaptionHitArea(const CaptionStyle &style);
// Null for an empty comment.
PlacedBitmap AlbumCaptionBox(const CaptionStyle &style, const QString &comment, const QImage &background);

// Where the picture cells of one album page go.
class AlbumPageFlow {
public:
    // False when the album has nothing to lay out (no slot settings).
    bool Start(TQuillmereAlbum &album, const QSize &panel);
    // The slot of the next cell; null when the page is full or has no slot for it.
    TQuillmereImageSetting *Slot() const;
    // Where a cell bitmap of `size` goes in the current slot.
    QPoint CellPosition(const QSize &size) const;
    // After a cell was drawn: false when the page is full.
    bool Advance();
    int drawn() const { return drawn_; }

private:
    TQuillmereAlbum *album_ = nullptr;
    QSize panel_;
    bool fixedSlots_ = false;
    QMargins area_;
    QMargins cell_;
    QSize box_;
    QPoint flow_;
    int drawn_ = 0;
};

}  // namespace qm
