/*
 * Composes the pieces of an album page as bitmaps with their places, and steps through the places
 * of its picture cells. Text boxes cut their ground out of the page or background handed in, so
 * whatever should show beneath them must be drawn there first. An empty PlacedBitmap means there
 * is nothing to draw. For the cells, Start() comes first, then Slot() and CellPosition() for each
 * cell and Advance() after it. Slot() also moves the first slot's setting along in a flowing page,
 * and CaptionStyleFor() reads the caption's place from there.
 */
#include "thumbs/album_page.h"

#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/decorated_text.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "stream/picture_info.h"
#include "thumbs/thumb_item.h"
#include "view/comment_box.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace qm {
using namespace imaging;

QImage AlbumBackgroundPicture(const QByteArray &jpeg) {
    return DecodeJpegBytes(jpeg);
}

AlbumItemPreview AlbumItemThumbnail(const TQuillmereAlbumItem &item) {
    // The hint names the size the picture is shown at: a photo taken on its side stands upright.
    const QByteArray &picture = item.JpgImage.bytes;
    return {DecodeJpegBytes(item.ThumbImage.bytes), OrientedSize(stream::jpegSize(picture), JpegOrientation(picture))};
}

namespace {

constexpr int32_t kBoxBorder = 0x888888;

// "\r\n" stands first in the pattern so that it counts as one break; otherwise an empty line would
// appear between its two characters. An empty text gives one empty line, not none.
QStringList splitLines(const QString &text) {
    return text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
}

int styleFor(TZekTextDecoration decoration) {
    return decoration == tdFraming ? dtsOutlined : decoration == tdShadow ? dtsShadow : dtsPlain;
}

// Turns 0 .. 100 into a blend weight of 0 .. 255, rounded up: 50 gives 127.5 and so 128.
int percentWeight(double percent) {
    return int(std::ceil(percent / 100.0 * 255.0));
}

QImage filledBox(const QSize &size, int32_t color, bool border) {
    QImage box(size, kFormat32);
    box.fill(colorFromTColor(color));
    if (border && !size.isEmpty()) {
        QPainter painter(&box);
        painter.setPen(colorFromTColor(kBoxBorder));
        // drawRect() with a one-pixel pen covers one pixel more than the given width and height,
        // so without the − 1 the right and bottom lines would fall outside the image.
        painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    return box;
}

// The part of `page` under `rect` as a 32-bit bitmap (outside the page: black).
QImage pieceOf(const QImage &page, const QRect &rect) {
    // copy() gives the piece pixels of its own, so blending and drawing text on it leave the page
    // unchanged.
    return to32(page).copy(rect);
}

int justifiedOffset(TZekTextJustify justify, int room, int lineWidth, int rightMargin) {
    switch (justify) {
        case tjCenterJustify:
            return (room - lineWidth) / 2;
        case tjRightJustify:
            return room - lineWidth - rightMargin;
        default:
            return 0;
    }
}

}  // namespace

PlacedBitmap AlbumTextItemBox(const TQuillmereTextItem &item, const QSize &panel, const QImage &page) {
    if (!item.TextEnable) return {};
    const TZekArea &a = item.TextArea;
    const TextFont font = textFontFromRecord(a.Font);
    const QFontMetrics metrics(toQFont(font));
    int tw = 0, th = 0;
    for (const QString &line : item.TextLines) {
        tw = std::max(tw, metrics.horizontalAdvance(line));
        th += metrics.height();
    }
    // A box fitted to its text gets 10 pixels more each way: margins of 4 and 4 around a line of
    // 100 give a width of 118. Every other AreaJustify takes the stored area size.
    const QSize box =
        a.AreaJustify == ajWidthHeight
            ? QSize(a.MarginLeft + tw + a.MarginRight + 10, a.MarginTop + th + a.MarginBottom + 10)
            : QSize(a.MarginLeft + a.AreaWidth + a.MarginRight, a.MarginTop + a.AreaHeight + a.MarginBottom);
    if (box.width() <= 0 || box.height() <= 0) return {};
    QPoint at;
    // The corner places keep 5 pixels from the side, and the top ones 5 from the top as well; the
    // bottom ones touch the panel's lower edge. A box of 200 on a panel of 800 stands at x 595 on
    // the right.
    switch (a.AreaPosi) {
        case apLeftTop:
            at = {5, 5};
            break;
        case apRightTop:
            at = {panel.width() - box.width() - 5, 5};
            break;
        case apLeftBottom:
            at = {5, panel.height() - box.height()};
            break;
        case apRightBottom:
            at = {panel.width() - box.width() - 5, panel.height() - box.height()};
            break;
        case apDirect:
            at = {a.AreaLeft, a.AreaTop};
            break;
    }
    QImage image = pieceOf(page, QRect(at, box));
    // The percentage is the share of the frame colour over the page. Without a frame the text lies
    // straight on the page's own pixels.
    if (a.FrameEnable) image = BlendOver(image, filledBox(box, a.FrameColor, false), percentWeight(a.AreaEffectValue));
    int y = a.MarginTop;
    for (const QString &line : item.TextLines) {
        const int x =
            a.MarginLeft + justifiedOffset(a.TextJustify, box.width(), metrics.horizontalAdvance(line), a.MarginRight);
        DrawDecoratedText(styleFor(a.TextDecoration), x, y, image, a.FontFramingColor, font, line);
        y += metrics.height();
    }
    return {at, image};
}

PlacedBitmap AlbumCoverPicture(const TQuillmereCoverItem &cover, const QSize &panel) {
    const TZekArea &s = cover.Setting.Image;
    QImage picture = DecodeJpegUpright(cover.Image.JpgImage.bytes);
    if (picture.isNull()) return {};
    // The picture is fitted only when both sides of the area are above 0; otherwise it keeps its
    // full size.
    if (s.AreaWidth > 0 && s.AreaHeight > 0) ShrinkToFit(picture, s.AreaWidth, s.AreaHeight);
    // The frame counts on both sides: a picture 300 wide with a frame of 10 becomes 320.
    const QSize framed(picture.width() + 2 * s.FrameWidth, picture.height() + 2 * s.FrameHeight);
    if (framed.isEmpty()) return {};
    QImage image = filledBox(framed, s.FrameColor, false);
    // The temporary painter ends with this statement, so it no longer holds the image when that is
    // returned.
    QPainter(&image).drawImage(QPoint(s.FrameWidth, s.FrameHeight), picture);
    QPoint at(s.AreaLeft, s.AreaTop);
    // AreaJustify names the directions to centre in here, not the sides to fit as in the text
    // boxes. On a panel of 1000, a framed width of 320 gives x 340 in place of AreaLeft.
    if (s.AreaJustify == ajWidthOnly || s.AreaJustify == ajWidthHeight) at.setX((panel.width() - framed.width()) / 2);
    if (s.AreaJustify == ajHeightOnly || s.AreaJustify == ajWidthHeight)
        at.setY((panel.height() - framed.height()) / 2);
    return {at, image};
}

PlacedBitmap AlbumCoverText(const TQuillmereCoverItem &cover, const QSize &panel, const QImage &page) {
    const TZekArea &s = cover.Setting.Text;
    QStringList lines = splitLines(cover.Image.Text1);
    for (QString &line : lines)
        if (line.isEmpty()) line = QStringLiteral(" ");
    const TextFont font = textFontFromRecord(s.Font);
    const QFontMetrics metrics(toQFont(font));
    int widest = 0, total = 0;
    for (const QString &line : lines) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
        total += metrics.height();
    }
    // Only ajWidthHeight fits the box to the text; every other value uses the stored size, even if
    // the lines need more.
    const QSize content = s.AreaJustify == ajWidthHeight ? QSize(widest, total) : QSize(s.AreaWidth, s.AreaHeight);
    const QSize box(s.MarginLeft + content.width() + s.MarginRight, s.MarginTop + content.height() + s.MarginBottom);
    if (box.width() <= 0 || box.height() <= 0) return {};
    // Centring replaces AreaLeft and works across the panel only; the top is taken from the
    // setting either way.
    const QPoint at(s.AreaCentering ? (panel.width() - box.width()) / 2 : s.AreaLeft, s.AreaTop);
    QImage image = pieceOf(page, QRect(at, box));
    // The percentage counts the other way round from AlbumTextItemBox(): 30 gives the frame colour
    // 70 percent, a weight of 179. The border is part of the filled box and fades with it.
    if (s.FrameEnable)
        image = BlendOver(image, filledBox(box, s.FrameColor, true), percentWeight(100.0 - s.AreaEffectValue));
    // Centres the block of lines on the whole box: height 120, top margin 10 and two lines of 20
    // give 30, so the first line starts at 40. Text higher than the box makes this negative.
    const int v = (box.height() - 2 * s.MarginTop - total) / 2;
    int y = s.MarginTop;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) y += metrics.height();
        // The content width already leaves out both margins, hence the right margin of 0. The
        // lower bound keeps the start of an overlong line at the left margin.
        const int o =
            std::max(0, justifiedOffset(s.TextJustify, content.width(), metrics.horizontalAdvance(lines[i]), 0));
        DrawDecoratedText(styleFor(s.TextDecoration), s.MarginLeft + o + 1, y + v, image, s.FontFramingColor, font,
                          lines[i]);
    }
    return {at, image};
}

// Works on a copy of the slot's Title, so the album's setting stays as it is. A Title at (0, 150)
// in a slot whose Image is at (20, 30) gives (20, 180). In a flowing page, call it after Slot(),
// which sets that Image position.
CaptionStyle CaptionStyleFor(const TQuillmereImageSetting &slot) {
    CaptionStyle style{slot.Title, slot.Image.AreaWidth, percentWeight(slot.Title.AreaEffectValue)};
    style.area.AreaLeft = slot.Title.AreaLeft + slot.Image.AreaLeft;
    style.area.AreaTop = slot.Title.AreaTop + slot.Image.AreaTop;
    return style;
}

QRect CaptionHitArea(const CaptionStyle &style) {
    return QRect(style.area.AreaLeft, style.area.AreaTop, style.area.AreaWidth, style.area.AreaHeight);
}

PlacedBitmap AlbumCaptionBox(const CaptionStyle &style, const QString &comment, const QImage &background) {
    if (comment.isEmpty()) return {};
    const TZekArea &a = style.area;
    QStringList lines = splitLines(comment);
    for (QString &line : lines)
        if (line.isEmpty()) line = QStringLiteral(" ");
    // The caption font: the area font's name and colour, a cell height of
    // as many pixels as its point size, no style.
    TextFont font;
    font.name = a.Font.Name;
    font.color = a.Font.Color;
    // A size() of 16 gives 12; the lower bound keeps tiny sizes from rounding to 0.
    font.size = std::max(1, int(std::lround(a.Font.size() * 72.0 / 96.0)));
    const QFontMetrics metrics(toQFont(font));
    const int lineHeight = metrics.height();
    int w = a.AreaWidth, h = a.AreaHeight;
    // Width and height are fitted to the text independently; a side that is not fitted keeps its
    // stored size.
    if (a.AreaJustify == ajWidthOnly || a.AreaJustify == ajWidthHeight) {
        int widest = 0;
        for (const QString &line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
        w = a.MarginLeft + widest + a.MarginRight;
    }
    if (a.AreaJustify == ajHeightOnly || a.AreaJustify == ajWidthHeight)
        h = a.MarginTop + lineHeight * int(lines.size()) + a.MarginBottom;
    if (w <= 0 || h <= 0) return {};
    // Centring is relative to the slot, so AreaLeft, which includes the slot's position, is still
    // added: reference width 200, box 120 and AreaLeft 30 give 70.
    const QPoint at(a.AreaCentering ? (style.referenceWidth - w) / 2 + a.AreaLeft : a.AreaLeft, a.AreaTop);
    // The veil is the weight of the background laid over the box: 0 leaves the plain area colour
    // with its border, and higher values fade both.
    QImage image =
        BlendOver(filledBox(QSize(w, h), a.AreaColor, true), pieceOf(background, QRect(at, QSize(w, h))), style.veil);
    const int room = h - a.MarginTop - a.MarginBottom;
    int taken = 0, count = 0;
    for (const QString &line : lines) {
        Q_UNUSED(line);
        if (count > 0 && taken + lineHeight >= room) break;
        taken += lineHeight;
        ++count;
    }
    // Centres the lines taken within the room between the margins; negative when a single line is
    // higher than that room.
    const int v = (room - taken) / 2;
    const int textRoom = w - a.MarginLeft - a.MarginRight;
    for (int i = 0; i < count; ++i) {
        const QString line =
            view::FitLine(lines[i], textRoom, [&](const QString &t) { return metrics.horizontalAdvance(t); });
        // Measured after FitLine(), because the fitted line may differ in width from the original
        // and must be justified by what is drawn.
        const int lw = metrics.horizontalAdvance(line);
        const int x = a.TextJustify == tjCenterJustify  ? (w - lw) / 2
                      : a.TextJustify == tjRightJustify ? w - lw - a.MarginRight
                                                        : a.MarginLeft;
        // Captions are outlined whatever the area's TextDecoration says.
        DrawDecoratedText(dtsOutlined, x + 1, a.MarginTop + i * lineHeight + v + 1, image, a.FontFramingColor, font,
                          line);
    }
    return {at, image};
}

// Keeps a plain pointer to the album, which must outlive the flow's use. After a false return do
// not go on to Slot(): the pointer is already set, but there may be no slot setting to take.
bool AlbumPageFlow::Start(TQuillmereAlbum &album, const QSize &panel) {
    album_ = &album;
    panel_ = panel;
    drawn_ = 0;
    // With adImage every slot setting has a place of its own; otherwise all cells repeat the first
    // slot's size and margins.
    fixedSlots_ = album.AlbumInfo.AlbumDispType == adImage;
    if (album.AlbumInfo.AlbumDispType == adItem || album.ImageSettings.empty()) return false;
    const TZekArea &first = album.ImageSettings.front()->Image;
    const TQuillmereAlbumInfo &info = album.AlbumInfo;
    area_ = fixedSlots_ ? QMargins()
                        : QMargins(info.ImageAreaMarginLeft, info.ImageAreaMarginTop, info.ImageAreaMarginRight,
                                   info.ImageAreaMarginBottom);
    cell_ = QMargins(first.MarginLeft, first.MarginTop, first.MarginRight, first.MarginBottom);
    box_ = QSize(first.AreaWidth, first.AreaHeight);
    flow_ = QPoint(area_.left() + cell_.left(), area_.top() + cell_.top());
    return true;
}

// Const for the flow, but not for the album: in a flowing page each call overwrites the first
// slot's Image position. The slot returned still belongs to the album. Only fixed slots run out
// here; a flowing page keeps returning its slot, so its end is known from Advance() alone.
TQuillmereImageSetting *AlbumPageFlow::Slot() const {
    if (!album_) return nullptr;
    if (fixedSlots_)
        return drawn_ < int(album_->ImageSettings.size()) ? album_->ImageSettings[size_t(drawn_)].get() : nullptr;
    // The flow slot moves with the cells, so that its caption follows them.
    TQuillmereImageSetting *slot = album_->ImageSettings.front().get();
    slot->Image.AreaLeft = flow_.x();
    slot->Image.AreaTop = flow_.y();
    return slot;
}

QPoint AlbumPageFlow::CellPosition(const QSize &size) const {
    TQuillmereImageSetting *slot = Slot();
    if (!slot) return {};
    const QSize box = fixedSlots_ ? QSize(slot->Image.AreaWidth, slot->Image.AreaHeight) : box_;
    // Centres the bitmap in the picture box: 120×90 in 160×120 moves it by (20, 15). A larger
    // bitmap gets a negative offset and sticks out evenly on both sides.
    const QPoint offset((box.width() - size.width()) / 2, (box.height() - size.height()) / 2);
    return (fixedSlots_ ? QPoint(slot->Image.AreaLeft, slot->Image.AreaTop) : flow_) + offset;
}

// Needs a successful Start(), as the album is used unchecked. The count is compared for equality
// after the increment, so a VisibleCount of 0 never ends the page.
bool AlbumPageFlow::Advance() {
    ++drawn_;
    const int visible = album_->AlbumInfo.VisibleCount;
    if (fixedSlots_) return drawn_ != visible;
    flow_.rx() += cell_.right() + cell_.left() + box_.width();
    // Wraps when the next box and the page margin no longer fit. With panel 800, page margins 20,
    // cell margins 10 and box 160, cells start at 30, 210, 390 and 570; at 750 the sum is 930, so
    // a new row begins.
    if (panel_.width() < flow_.x() + box_.width() + area_.right()) {
        flow_.setX(area_.left() + cell_.left());
        flow_.ry() += cell_.bottom() + box_.height() + cell_.top();
        // Height is tested only on a new row, so the first row is placed even on a panel too low
        // for it.
        if (panel_.height() < flow_.y() + box_.height() + area_.bottom()) return false;
    }
    return drawn_ != visible;
}

}  // namespace qm
