/*
 * Checks the geometry of album pages: where captions, cover text, cover pictures, text items and
 * thumbnail cells land, and how large they are. The tests fill in setting structures directly and
 * compare the returned boxes with positions worked out by hand, so no window is needed. Things
 * with nothing to draw are expected back as a null image. The flow tests also pin the calling
 * order of AlbumPageFlow: Start selects the first cell, Slot and CellPosition describe the current
 * one, and Advance moves on until it returns false.
 */
#include "thumbs/album_page.h"

#include "imaging/decorated_text.h"
#include "imaging/pixels/bitmap.h"

#include <QBuffer>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace qm {
namespace {

// A plain white page for the text functions, which take the page picture as an argument.
QImage page(int w, int h) {
    QImage image(w, h, imaging::kFormat32);
    image.fill(Qt::white);
    return image;
}

// The title's top counts from the image area, so the caption lies at y = 30 + 100 = 130 and shares
// the image's left edge, 40.
TEST(AlbumPage, CaptionFittedToItsTextIsMarginsPlusTheTextWide) {
    TQuillmereImageSetting slot;
    slot.Image.AreaLeft = 40;
    slot.Image.AreaTop = 30;
    slot.Image.AreaWidth = 200;
    slot.Title.AreaTop = 100;
    slot.Title.AreaWidth = 150;
    slot.Title.AreaHeight = 20;
    slot.Title.MarginLeft = 4;
    slot.Title.MarginRight = 6;
    slot.Title.AreaJustify = ajWidthHeight;
    slot.Title.AreaEffectValue = 50;
    const CaptionStyle style = CaptionStyleFor(slot);
    EXPECT_EQ(style.veil, 128);  // ceil(0.5 × 255)
    // The hit area keeps the full set width of 150, although the fitted box drawn below is
    // narrower.
    EXPECT_EQ(CaptionHitArea(style), QRect(40, 130, 150, 20));
    const PlacedBitmap box = AlbumCaptionBox(style, QStringLiteral("a"), page(400, 300));
    // The expected width is measured with the same font on the running machine, so the test does
    // not depend on which fonts are installed.
    imaging::TextFont font;
    font.name = slot.Title.Font.Name;
    // Converts pixels at 96 per inch to points: 16 would become 12.
    font.size = int(std::lround(slot.Title.Font.size() * 72.0 / 96.0));
    const int textWidth = QFontMetrics(imaging::toQFont(font)).horizontalAdvance(QStringLiteral("a"));
    EXPECT_EQ(box.image.width(), 4 + textWidth + 6);
    EXPECT_EQ(box.at, QPoint(40, 130));
    EXPECT_TRUE(AlbumCaptionBox(style, QString(), page(400, 300)).image.isNull());
    // Unfitted, the caption has its set width of 150 and is centred under the 200-wide image,
    // which gives x = 65.
    slot.Title.AreaCentering = true;
    slot.Title.AreaJustify = ajNone;
    EXPECT_EQ(AlbumCaptionBox(CaptionStyleFor(slot), QStringLiteral("a"), page(400, 300)).at.x(), 40 + (200 - 150) / 2);
}

// Horizontally the box is centred on the panel, (800 − 300) / 2 = 250, while its top is taken as
// set. The blank line in the text must not alter the box.
TEST(AlbumPage, CoverTextCentredOnThePanel) {
    TQuillmereCoverItem cover;
    cover.Image.Text1 = QStringLiteral("表紙\n\nsecond");
    cover.Setting.Text.AreaWidth = 300;
    cover.Setting.Text.AreaHeight = 80;
    cover.Setting.Text.AreaTop = 400;
    cover.Setting.Text.AreaCentering = true;
    const PlacedBitmap text = AlbumCoverText(cover, QSize(800, 600), page(800, 600));
    EXPECT_EQ(text.rect(), QRect(250, 400, 300, 80));
}

// A 400 × 200 picture fitted into 200 × 200 becomes 200 × 100. The frame adds 3 on the left and
// right and 2 above and below, giving 206 × 104 at (297, 248).
TEST(AlbumPage, CoverPictureIsFramedAndCentred) {
    TQuillmereCoverItem cover;
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray jpeg;
    {
        // The inner block closes the buffer before the bytes are used.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 90);
    }
    cover.Image.JpgImage.bytes = jpeg;
    TZekArea &s = cover.Setting.Image;
    s.AreaWidth = 200;
    s.AreaHeight = 200;
    s.FrameWidth = 3;
    s.FrameHeight = 2;
    // The low byte is red in this colour order, so the corner pixel checked below must be red, not
    // blue.
    s.FrameColor = 0x0000FF;
    s.AreaJustify = ajWidthHeight;
    const PlacedBitmap framed = AlbumCoverPicture(cover, QSize(800, 600));
    EXPECT_EQ(framed.image.size(), QSize(206, 104));
    EXPECT_EQ(framed.at, QPoint((800 - 206) / 2, (600 - 104) / 2));
    EXPECT_EQ(framed.image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(AlbumCoverPicture(TQuillmereCoverItem{}, QSize(800, 600)).image.isNull());
}

// Side margins widen the box to 5 + 100 + 5 = 110.
TEST(AlbumPage, TextItemsSitAtTheirCorners) {
    TQuillmereTextItem item;
    item.TextEnable = true;
    item.TextLines = {QStringLiteral("line")};
    item.TextArea.AreaWidth = 100;
    item.TextArea.AreaHeight = 30;
    item.TextArea.MarginLeft = item.TextArea.MarginRight = 5;
    struct Case {
        TZekAreaPosi posi;
        QPoint at;
    };
    // The right-hand boxes start at 800 − 110 − 5 = 685. The upper ones sit 5 down, whereas the
    // lower ones touch the page's bottom edge at y = 570.
    for (const Case &c : {Case{apLeftTop, {5, 5}}, Case{apRightTop, {800 - 110 - 5, 5}},
                          Case{apLeftBottom, {5, 600 - 30}}, Case{apRightBottom, {800 - 110 - 5, 600 - 30}}}) {
        item.TextArea.AreaPosi = c.posi;
        const PlacedBitmap box = AlbumTextItemBox(item, QSize(800, 600), page(800, 600));
        EXPECT_EQ(box.at, c.at) << c.posi;
        EXPECT_EQ(box.image.size(), QSize(110, 30));
    }
    item.TextEnable = false;
    EXPECT_TRUE(AlbumTextItemBox(item, QSize(800, 600), page(800, 600)).image.isNull());
}

// With margins a cell takes 120 × 90. The first picture starts at x = 20 + 10 = 30 and the second
// at 150; a third would begin at 270 and run past the page width of 300, so it wraps. Vertically,
// 15 + 5 plus 10 for centring a height of 60 in 80 gives 30, and rows follow 90 apart. The fifth
// cell is the last.
TEST(AlbumPage, ThumbFlowWrapsRowsAndStopsAtTheVisibleCount) {
    TQuillmereAlbum album;
    auto slot = std::make_unique<TQuillmereImageSetting>();
    slot->Image.AreaWidth = 100;
    slot->Image.AreaHeight = 80;
    slot->Image.MarginLeft = slot->Image.MarginRight = 10;
    slot->Image.MarginTop = slot->Image.MarginBottom = 5;
    album.ImageSettings.push_back(std::move(slot));
    album.AlbumInfo.ImageAreaMarginLeft = 20;
    album.AlbumInfo.ImageAreaMarginTop = 15;
    album.AlbumInfo.VisibleCount = 5;
    AlbumPageFlow flow;
    ASSERT_TRUE(flow.Start(album, QSize(300, 400)));
    std::vector<QPoint> places;
    do {
        ASSERT_NE(flow.Slot(), nullptr);
        places.push_back(flow.CellPosition(QSize(100, 60)));  // centred: 10 pixels down
    } while (flow.Advance());
    EXPECT_EQ(places, (std::vector<QPoint>{{30, 30}, {150, 30}, {30, 120}, {150, 120}, {30, 210}}));
    EXPECT_EQ(album.ImageSettings.front()->Image.AreaLeft, 30);  // the caption follows the cell

    // Start refuses this display type, so a caller must check its result before asking for cells.
    album.AlbumInfo.AlbumDispType = adItem;
    EXPECT_FALSE(flow.Start(album, QSize(300, 400)));
}

// Here cells do not flow: each is centred in the box of its own slot. 40 × 60 in the first 80 × 60
// box moves 20 to the right, and 80 × 20 in the second moves 20 down, to y = 70.
TEST(AlbumPage, ImageSlotsPlaceEachCellInItsOwnBox) {
    TQuillmereAlbum album;
    album.AlbumInfo.AlbumDispType = adImage;
    album.AlbumInfo.VisibleCount = 2;
    for (int i = 0; i < 2; ++i) {
        auto slot = std::make_unique<TQuillmereImageSetting>();
        slot->Image.AreaLeft = 100 * i;
        slot->Image.AreaTop = 50;
        slot->Image.AreaWidth = 80;
        slot->Image.AreaHeight = 60;
        album.ImageSettings.push_back(std::move(slot));
    }
    AlbumPageFlow flow;
    ASSERT_TRUE(flow.Start(album, QSize(300, 400)));
    EXPECT_EQ(flow.CellPosition(QSize(40, 60)), QPoint(20, 50));
    ASSERT_TRUE(flow.Advance());
    EXPECT_EQ(flow.CellPosition(QSize(80, 20)), QPoint(100, 70));
    EXPECT_FALSE(flow.Advance());
    // Once Advance has returned false there is no current slot.
    EXPECT_EQ(flow.Slot(), nullptr);
}

}  // namespace
}  // namespace qm
