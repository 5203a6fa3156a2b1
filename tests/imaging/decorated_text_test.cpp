/*
 * Checks DrawSmoothText and DrawDecoratedText by rendering text into small QImages and comparing
 * pixels with a slower reference. The reference starts in twiceDrawing, which paints the text at
 * double size; coverageWeight turns four of its pixels into one weight, and referenceSmoothText
 * blends the font colour with that weight. Tests of composite styles repeat the reference once per
 * pass, in the order in which the passes must appear. GuardedTarget wraps its pixels in marked
 * memory, so that writes past the picture show up. The remaining tests cover font conversion,
 * jitter, clipping and input that must leave the target as it was.
 */
#include "imaging/decorated_text.h"

#include "imaging/pixels/bitmap.h"
#include "stream/font_record.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <utility>
#include <vector>

namespace qm::imaging {
namespace {

constexpr int32_t kBlack = 0x000000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;  // packed 0x00BBGGRR
constexpr int32_t kBlue = 0xFF0000;
// A glyph that fills its cell, so a pixel in its middle gets weight 1, the strongest coverage.
// Tests that expect exact colours rely on this.
const QString kFullBlock = QString(QChar(0x2588));

// The size is in points: the default of 18 becomes 24 pixels at 96 dpi, and 48 in the twice-size
// drawing.
TextFont fontOf(int32_t color, int size = 18) {
    TextFont font;  // "ＭＳ Ｐゴシック", drawn with IPAPGothic
    font.size = size;
    font.color = color;
    return font;
}

// QImage's constructor leaves the pixels uninitialised, so the fill is needed. The value is stored
// as a raw pixel, alpha byte included.
QImage filled(int width, int height, QRgb value, QImage::Format format = QImage::Format_ARGB32) {
    QImage image(width, height, format);
    image.fill(value);
    return image;
}

// The twice-size black-on-white drawing, made whole and independently of
// the code under test: (2 hx + 1) × (2 hy + 1).
struct TwiceDrawing {
    QImage image;
    // Half the text's advance and half its line height, rounded down. They give the size, in
    // target pixels, of the box that gets blended.
    int hx = 0;
    int hy = 0;
};

TwiceDrawing twiceDrawing(const QString &text, const TextFont &font) {
    const QFont twice = toQFont(font, 2);
    // Metrics depend on the device they are made for, so this one-pixel image has the same
    // resolution as the real drawing: 3780 dots per metre, about 96 dpi. Measuring has to come
    // first, because the result decides the size of the drawing.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780);
    probe.setDotsPerMeterY(3780);
    const QFontMetrics metrics(twice, &probe);
    TwiceDrawing d;
    d.hx = metrics.horizontalAdvance(text) / 2;
    d.hy = metrics.height() / 2;
    // The extra row is read: coverageWeight samples rows 1 + 2r and 2 + 2r, so the last r, hy - 1,
    // reaches row 2 hy. Without it that sample would fall outside the image.
    d.image = QImage(2 * d.hx + 1, 2 * d.hy + 1, QImage::Format_RGB32);
    d.image.setDotsPerMeterX(3780);
    d.image.setDotsPerMeterY(3780);
    d.image.fill(Qt::white);
    QPainter painter(&d.image);
    painter.setFont(twice);
    painter.setPen(Qt::black);
    // drawText takes the baseline, so passing the ascent puts the top of the line box at row 0.
    painter.drawText(0, metrics.ascent(), text);
    return d;
}

// Returns how much of the old pixel stays, from 1 (solid glyph) to 256 (no glyph). Four white
// samples give 1020 / 4 + 1 = 256, four black ones 1, two of each 510 / 4 + 1 = 128. The sample
// block starts one row down but at column 0. There is no bounds check: i must lie in 0 … hx - 1
// and r in 0 … hy - 1.
int coverageWeight(const TwiceDrawing &d, int i, int r) {
    const int sum = qBlue(d.image.pixel(2 * i, 1 + 2 * r)) + qBlue(d.image.pixel(2 * i + 1, 1 + 2 * r)) +
                    qBlue(d.image.pixel(2 * i, 2 + 2 * r)) + qBlue(d.image.pixel(2 * i + 1, 2 + 2 * r));
    return sum / 4 + 1;
}

// The blend written out pixel by pixel with bounds checks.
void referenceSmoothText(QImage &target, int x, int y, const QString &text, const TextFont &font) {
    const TwiceDrawing d = twiceDrawing(text, font);
    const QColor c = colorFromTColor(font.color);
    for (int r = 0; r < d.hy; ++r) {
        for (int i = 0; i < d.hx; ++i) {
            const int tx = x + i;
            const int ty = y + r;
            if (tx < 0 || ty < 0 || tx >= target.width() || ty >= target.height()) continue;
            const int f = coverageWeight(d, i, r);
            const QRgb old = target.pixel(tx, ty);
            // With f = 256 the old value comes back exactly, since 256 × old / 256 = old. With f =
            // 1 a small share of the old value remains, and the division rounds down. Changing the
            // rounding here would break the exact comparisons.
            const int red = (f * qRed(old) + (256 - f) * c.red()) / 256;
            const int green = (f * qGreen(old) + (256 - f) * c.green()) / 256;
            const int blue = (f * qBlue(old) + (256 - f) * c.blue()) / 256;
            target.setPixel(tx, ty, qRgba(red, green, blue, qAlpha(old)));
        }
    }
}

// Background with every channel varying, so the blend is checked on more than white.
QImage gradient(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgba(x * 7 % 256, y * 11 % 256, (x + y) * 5 % 256, 0x5A));
    return image;
}

::testing::AssertionResult sameImage(const QImage &actual, const QImage &expected) {
    // Sizes are compared first, because the loops below read both images with the bounds of the
    // first.
    if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QString first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                first = QStringLiteral("(%1, %2): %3 instead of %4")
                            .arg(x)
                            .arg(y)
                            .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                            .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, first " << first.toStdString();
}

// Counts over the size of the first image, so the second must be at least as large.
int changedPixels(const QImage &a, const QImage &b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// A 32-bit target inside a larger buffer: guard rows above and below and
// guard pixels after every row catch any write outside the picture.
class GuardedTarget {
public:
    static constexpr int kGuardRows = 4;
    static constexpr int kGuardColumns = 8;
    static constexpr uint32_t kSentinel = 0xA5C3E10Fu;

    GuardedTarget(int width, int height, QRgb fill)
        : width_(width),
          height_(height),
          stride_(width + kGuardColumns),
          buffer_(static_cast<size_t>(stride_) * (height + 2 * kGuardRows), kSentinel) {
        // The QImage uses this memory without owning it, so buffer_ must keep its storage for as
        // long as image_ is used. The line length passed here includes the guard pixels. Members
        // are initialised in declaration order, which is why stride_ stands before buffer_.
        image_ = QImage(reinterpret_cast<uchar *>(pixels()), width, height, stride_ * 4, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels()[y * stride_ + x] = fill;
    }
    QImage &image() { return image_; }
    // QImage copies its pixels when a shared image is written to. If that happened, drawing would
    // land elsewhere and the guards would stay intact without proving anything, so tests check
    // this too. constBits() is used because bits() could itself cause such a copy.
    bool drawsIntoBuffer() const { return image_.constBits() == reinterpret_cast<const uchar *>(pixels()); }
    int damagedGuards() const {
        int damaged = 0;
        for (size_t k = 0; k < buffer_.size(); ++k) {
            // The cast to a signed type comes before the subtraction, so the guard rows above the
            // picture get rows -4 … -1 instead of wrapping to huge numbers. For a width of 40 the
            // stride is 48: k = 192 is row 0, column 0, and k = 232 is the first guard pixel of
            // that row.
            const int64_t row = static_cast<int64_t>(k / stride_) - kGuardRows;
            const int64_t column = static_cast<int64_t>(k % stride_);
            const bool inside = row >= 0 && row < height_ && column < width_;
            damaged += !inside && buffer_[k] != kSentinel;
        }
        return damaged;
    }

private:
    uint32_t *pixels() { return buffer_.data() + static_cast<size_t>(kGuardRows) * stride_; }
    const uint32_t *pixels() const { return buffer_.data() + static_cast<size_t>(kGuardRows) * stride_; }

    int width_;
    int height_;
    int stride_;
    std::vector<uint32_t> buffer_;
    QImage image_;
};

TEST(DecoratedText, StoredJapaneseFontNamesUseIPAPGothic) {
    // QFontInfo reports the font that was matched, not the one requested, so this needs IPAPGothic
    // to be available to Qt.
    EXPECT_EQ(QFontInfo(toQFont(TextFont{})).family(), QStringLiteral("IPAPGothic"));
    TextFont latin;
    latin.name = QStringLiteral("MS PGothic");
    EXPECT_EQ(QFontInfo(toQFont(latin)).family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(TextFont{}.name, QString::fromUtf16(u"ＭＳ Ｐゴシック"));  // the stored value stays
}

TEST(DecoratedText, FontsOfStreamedRecords) {
    stream::FontRecord record;
    EXPECT_EQ(textFontFromRecord(record), TextFont{});  // 9 pt, clWindowText, "ＭＳ Ｐゴシック"
    // A negative Height is a size in pixels: 16 × 72 / 96 = 12 points.
    record.Height = -16;
    record.Style = 1u << stream::fsBold | 1u << stream::fsStrikeOut;
    record.Color = 0x0000FF;
    const TextFont font = textFontFromRecord(record);
    EXPECT_EQ(font.size, 12);
    EXPECT_TRUE(font.bold);
    EXPECT_FALSE(font.italic);
    EXPECT_FALSE(font.underline);
    EXPECT_TRUE(font.strikeOut);
    EXPECT_EQ(font.color, 0x0000FF);
    EXPECT_TRUE(toQFont(font).bold());
    EXPECT_TRUE(toQFont(font).strikeOut());
}

// Points are multiplied by 96 / 72 and rounded to the nearest pixel, and the sign is dropped. Size
// 0 stays 0, which a later test uses as a font that draws nothing.
TEST(DecoratedText, PointsBecomePixelsAt96Dpi) {
    EXPECT_EQ(fontPixelSize(9), 12);
    EXPECT_EQ(fontPixelSize(10), 13);  // 13.33
    EXPECT_EQ(fontPixelSize(11), 15);  // 14.67
    EXPECT_EQ(fontPixelSize(-9), 12);
    EXPECT_EQ(fontPixelSize(0), 0);
    EXPECT_EQ(toQFont(fontOf(kBlack, 9), 2).pixelSize(), 24);
    // The scale is applied before rounding. Doubling the rounded 13 pixels would give 26, and the
    // twice-size drawing would no longer fit the reference.
    EXPECT_EQ(toQFont(fontOf(kBlack, 10), 2).pixelSize(), 27);  // 20 pt: 26.67
}

TEST(DecoratedText, CoverageAndBlendMatchAReferenceEverywhere) {
    const QString text = QStringLiteral("Quill 羽根 Wg");
    const TextFont font = fontOf(0x3080C0);
    const TwiceDrawing d = twiceDrawing(text, font);
    // These minimum sizes keep the positions below meaningful: at (-7, -5) part of the text is
    // still visible, and at (95, 45) it is cut on both the right and the bottom. The positions
    // computed from hx and hy leave just two columns or one row of the box inside.
    ASSERT_GT(d.hx, 20);
    ASSERT_GT(d.hy, 10);
    const struct {
        int x, y;
    } positions[] = {{3, 4}, {0, 0}, {-7, -5}, {-d.hx + 2, 1}, {60, 30}, {95, 45}, {2, -d.hy + 1}};
    for (const auto &p : positions) {
        QImage actual = gradient(100, 50);
        QImage expected = actual.copy();
        DrawSmoothText(actual, p.x, p.y, text, font);
        referenceSmoothText(expected, p.x, p.y, text, font);
        EXPECT_TRUE(sameImage(actual, expected)) << "at " << p.x << ", " << p.y;
    }
}

TEST(DecoratedText, FullCoverageGivesExactValues) {
    const TextFont font = fontOf(0x3264C8);  // red 200, green 100, blue 50
    const TwiceDrawing d = twiceDrawing(kFullBlock, font);
    const int i = d.hx / 2;
    const int r = d.hy / 2;
    // The expected values below hold only for weight 1, so the test stops here if the glyph's
    // middle is not solid.
    ASSERT_EQ(coverageWeight(d, i, r), 1) << "the block's middle is solid";

    QImage target = filled(40, 40, qRgba(10, 20, 30, 0x77));
    DrawSmoothText(target, 2, 3, kFullBlock, font);
    // f = 1: (1 × old + 255 × font) >> 8
    EXPECT_EQ(target.pixel(2 + i, 3 + r),
              qRgba((10 + 255 * 200) >> 8, (20 + 255 * 100) >> 8, (30 + 255 * 50) >> 8, 0x77));
    // The same result in plain numbers: 51010, 25520 and 12780 divided by 256 and rounded down.
    // Even full coverage therefore ends one below the font's 200, 100 and 50.
    EXPECT_EQ(target.pixel(2 + i, 3 + r), qRgba(199, 99, 49, 0x77));
}

TEST(DecoratedText, BlackOnWhiteLeavesPixelsOutsideTheGlyphsUnchanged) {
    const QString text = QStringLiteral("I  i");
    const TextFont font = fontOf(kBlack);
    const TwiceDrawing d = twiceDrawing(text, font);
    const QImage before = filled(80, 40, 0xFFFFFFFFu);
    QImage after = before;
    DrawDecoratedText(dtsPlain, 5, 5, after, kRed, font, text);
    int untouchedInside = 0;
    int drawn = 0;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            const int i = x - 5;
            const int r = y - 5;
            const bool inBox = i >= 0 && r >= 0 && i < d.hx && r < d.hy;
            // The box test must come first, since coverageWeight may only be called inside the
            // box. Weight 256 has to reproduce white exactly: 256 × 255 / 256 = 255.
            if (!inBox || coverageWeight(d, i, r) == 256) {
                EXPECT_EQ(after.pixel(x, y), before.pixel(x, y)) << x << ", " << y;
                untouchedInside += inBox;
            } else {
                ++drawn;
            }
        }
    }
    EXPECT_GT(untouchedInside, 0);  // the gap between the letters
    EXPECT_GT(drawn, 0);
}

TEST(DecoratedText, TextStartingThreeColumnsBeforeTheRightEdgeIsCut) {
    const QString text = QStringLiteral("WWWW");
    const TextFont font = fontOf(kBlack);
    // At x = 37 only columns 37 … 39 can be drawn in a picture 40 wide. The wide target takes the
    // same text uncut, so equal pixels in the shared columns show that cutting neither shifts nor
    // alters what remains.
    GuardedTarget narrow(40, 30, 0xFFFFFFFFu);
    QImage wide = filled(80, 30, 0xFFFFFFFFu);
    DrawSmoothText(narrow.image(), 37, 2, text, font);
    DrawSmoothText(wide, 37, 2, text, font);
    ASSERT_TRUE(narrow.drawsIntoBuffer());
    EXPECT_EQ(narrow.damagedGuards(), 0);
    int changed = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(narrow.image().pixel(x, y), wide.pixel(x, y)) << x << ", " << y;
            changed += narrow.image().pixel(x, y) != 0xFFFFFFFFu;
        }
    }
    // Guards against passing because the text was dropped altogether.
    EXPECT_GT(changed, 0);
    int changedBeyond = 0;  // what the wide target shows past column 39 was cut
    for (int y = 0; y < 30; ++y)
        for (int x = 40; x < 80; ++x) changedBeyond += wide.pixel(x, y) != 0xFFFFFFFFu;
    EXPECT_GT(changedBeyond, 0);
}

TEST(DecoratedText, OutlinedTextAtTheOriginStaysInsideTheTarget) {
    const QString text = QStringLiteral("My 文字");
    const TextFont font = fontOf(kWhite);
    for (const QSize size : {QSize(30, 12), QSize(3, 2), QSize(1, 1)}) {
        GuardedTarget target(size.width(), size.height(), 0xFF808080u);
        // A deep copy is needed: a plain assignment would share the pixels, and drawing would then
        // detach the target from the guarded buffer.
        QImage expected = target.image().copy();
        DrawDecoratedText(dtsOutlined, 0, 0, target.image(), kBlack, font, text);
        EXPECT_TRUE(target.drawsIntoBuffer());
        EXPECT_EQ(target.damagedGuards(), 0) << size.width() << " × " << size.height();
        // The passes blend over one another with rounding, so their order can change a value even
        // in one colour. From 255 towards black, weights 129 then 2 give 128 and then 1; weights 2
        // then 129 give 1 and then 0.
        for (const auto &d : {std::pair{1, 1}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}})
            referenceSmoothText(expected, d.first, d.second, text, fontOf(kBlack));
        referenceSmoothText(expected, 0, 0, text, font);
        EXPECT_TRUE(sameImage(target.image(), expected));
    }
}

TEST(DecoratedText, TextEntirelyOutsideDrawsNothing) {
    // With 20 columns the last is 19, and an outline at x = 21 reaches back to 20, so that
    // position is the nearest one that must draw nothing. The INT_MAX and INT_MIN positions test
    // that adding offsets or text sizes does not wrap round into the picture.
    GuardedTarget target(20, 20, 0xFF123456u);
    const QImage before = target.image().copy();
    // The outline reaches one pixel left and up of (x, y).
    for (const QPoint p : {QPoint(21, 0), QPoint(0, 21), QPoint(-500, 0), QPoint(0, -500), QPoint(INT_MAX, INT_MAX),
                           QPoint(INT_MIN, INT_MIN)})
        DrawDecoratedText(dtsOutlined, p.x(), p.y(), target.image(), kRed, fontOf(kBlack), QStringLiteral("Wide text"));
    EXPECT_EQ(target.damagedGuards(), 0);
    EXPECT_TRUE(sameImage(target.image(), before));
}

TEST(DecoratedText, StyleCodesOutsideZeroToSixDrawNothing) {
    const QImage before = filled(60, 30, 0xFFFFFFFFu);
    for (const int code : {7, -1, 100}) {
        QImage target = before;
        DrawDecoratedText(code, 2, 2, target, kRed, fontOf(kBlack), QStringLiteral("Text"));
        EXPECT_EQ(changedPixels(target, before), 0) << code;
    }
    // Code 6 is the highest valid style. Drawing the same text with it shows that the unchanged
    // images above come from the codes, not from text that never draws.
    QImage target = before;
    DrawDecoratedText(6, 2, 2, target, kRed, fontOf(kBlack), QStringLiteral("Text"));
    EXPECT_GT(changedPixels(target, before), 0);
}

TEST(DecoratedText, FourthByteKeepsItsValue) {
    for (const int code : {0, 1, 2, 3, 4, 5, 6}) {
        QImage target = filled(60, 30, qRgba(40, 90, 200, 0x37));
        const QImage before = target;
        DrawDecoratedText(code, 1, 1, target, kRed, fontOf(kWhite), QStringLiteral("Alpha"));
        // Without a visible change, the alpha check below would pass on a picture nobody drew
        // into.
        EXPECT_GT(changedPixels(target, before), 0) << code;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(qAlpha(target.pixel(x, y)), 0x37) << code << ": " << x << ", " << y;
    }
}

// Allows 254 because a pass over another colour loses one step: red over solid blue gives (1 × 0 +
// 255 × 255) / 256 = 254, while over white it gives 255. The other channels fall to 255 / 256 = 0.
bool isRed(QRgb p) {
    return qRed(p) >= 254 && qGreen(p) == 0 && qBlue(p) == 0;
}
bool isBlue(QRgb p) {
    return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) >= 254;
}

TEST(DecoratedText, PassOrderShowsInTheColourOfAGlyphPixel) {
    // The middle of a full block is fully covered by every pass, so it shows
    // the colour of the pass drawn last.
    const TextFont font = fontOf(kRed);
    const TwiceDrawing d = twiceDrawing(kFullBlock, font);
    const int mx = 10 + d.hx / 2;
    const int my = 10 + d.hy / 2;
    ASSERT_EQ(coverageWeight(d, d.hx / 2, d.hy / 2), 1);
    const QImage white = filled(80, 80, 0xFFFFFFFFu);

    QImage outlined = white;
    DrawDecoratedText(dtsOutlined, 10, 10, outlined, kBlue, font, kFullBlock);
    EXPECT_TRUE(isRed(outlined.pixel(mx, my)));  // the text last

    // The text's box covers columns 10 … 10 + hx - 1 and the shadow's 12 … 10 + hx + 1. The second
    // check reads the shadow's last column, which the text cannot reach.
    QImage shadow = white;
    DrawDecoratedText(dtsShadow, 10, 10, shadow, kBlue, font, kFullBlock);
    EXPECT_TRUE(isRed(shadow.pixel(mx, my)));
    // Right of the text, the shadow moved by (2, 2) shows alone.
    EXPECT_TRUE(isBlue(shadow.pixel(10 + d.hx + 1, my)));

    QImage carved = white;
    DrawDecoratedText(dtsCarved, 10, 10, carved, kBlue, font, kFullBlock);
    EXPECT_TRUE(isBlue(carved.pixel(mx, my)));  // the decoration last

    QImage plain = white;
    DrawDecoratedText(dtsPlain, 10, 10, plain, kBlue, font, kFullBlock);
    EXPECT_TRUE(isRed(plain.pixel(mx, my)));
}

TEST(DecoratedText, PassesMatchTheReferenceInOrderAndPlace) {
    const QString text = QStringLiteral("Ab 字");
    const TextFont font = fontOf(0x20C040);
    // Must equal the decoration colour passed to DrawDecoratedText below, since the reference
    // passes take it from this font.
    const TextFont decoration = fontOf(0x8000F0);
    // Each style code with its passes in drawing order: x offset, y offset, and whether the pass
    // uses the decoration colour instead of the font's. Reordering entries changes the expected
    // picture, because later passes cover earlier ones.
    const std::vector<std::pair<int, std::vector<std::tuple<int, int, bool>>>> cases = {
        {dtsPlain, {{0, 0, false}}},
        {dtsOutlined,
         {{1, 1, true},
          {1, 0, true},
          {1, -1, true},
          {0, 1, true},
          {0, -1, true},
          {-1, 1, true},
          {-1, 0, true},
          {-1, -1, true},
          {0, 0, false}}},
        {dtsShadow, {{2, 2, true}, {0, 0, false}}},
        {dtsCarved, {{-1, -1, false}, {0, 0, true}}},
    };
    for (const auto &[code, passes] : cases) {
        QImage actual = gradient(90, 40);
        QImage expected = actual.copy();
        DrawDecoratedText(code, 4, 3, actual, 0x8000F0, font, text);
        for (const auto &[dx, dy, isDecoration] : passes)
            referenceSmoothText(expected, 4 + dx, 3 + dy, text, isDecoration ? decoration : font);
        EXPECT_TRUE(sameImage(actual, expected)) << "code " << code;
    }
}

TEST(DecoratedText, JitterStaysWithinAThirdOfTheFontSize) {
    const QString text = QStringLiteral("Jit");
    const TextFont font = fontOf(kBlack, 30);  // offsets 0 … 9
    const QImage white = filled(120, 80, 0xFFFFFFFFu);
    // The offset used is not reported, so the test draws the text at each allowed offset and
    // accepts an exact match with one of them. Several rounds give different offsets a chance to
    // appear.
    for (const int code : {dtsJitterX, dtsJitterY, dtsJitterXY}) {
        for (int round = 0; round < 5; ++round) {
            QImage jittered = white;
            DrawDecoratedText(code, 5, 5, jittered, kRed, font, text);
            bool matched = false;
            for (int dy = 0; dy < 10 && !matched; ++dy) {
                for (int dx = 0; dx < 10 && !matched; ++dx) {
                    // Jitter along one axis is compared only with candidates that stay put on the
                    // other, so movement in the wrong direction finds no match.
                    if ((code == dtsJitterX && dy != 0) || (code == dtsJitterY && dx != 0)) continue;
                    QImage candidate = white;
                    DrawSmoothText(candidate, 5 + dx, 5 + dy, text, font);
                    matched = changedPixels(candidate, jittered) == 0;
                }
            }
            EXPECT_TRUE(matched) << "code " << code;
        }
    }
}

TEST(DecoratedText, FontsBelowThreePointsAreNotJittered) {
    const QString text = QStringLiteral("small");
    // A third of the size in whole numbers is 0 for sizes 1 and 2, which leaves no range to choose
    // from, and 1 for sizes 4 and 5, which allows only offset 0. Both must look exactly like plain
    // text.
    for (const int size : {1, 2, 4, 5}) {  // 3 … 5 give the range 0 … 0
        QImage plain = filled(40, 20, 0xFFFFFFFFu);
        DrawDecoratedText(dtsPlain, 2, 2, plain, kRed, fontOf(kBlack, size), text);
        for (const int code : {dtsJitterX, dtsJitterY, dtsJitterXY}) {
            QImage jittered = filled(40, 20, 0xFFFFFFFFu);
            DrawDecoratedText(code, 2, 2, jittered, kRed, fontOf(kBlack, size), text);
            EXPECT_TRUE(sameImage(jittered, plain)) << size << " pt, code " << code;
        }
    }
}

TEST(DecoratedText, NothingToDrawLeavesTheTargetAlone) {
    const QImage before = filled(40, 20, 0xFF336699u);
    QImage target = before;
    DrawSmoothText(target, 0, 0, QString(), fontOf(kBlack));
    DrawSmoothText(target, 0, 0, QStringLiteral("zero"), fontOf(kBlack, 0));
    EXPECT_EQ(changedPixels(target, before), 0);

    // DrawSmoothText leaves a target in this format as it is instead of converting it or writing
    // 32-bit pixels into its rows.
    QImage bits24 = filled(40, 20, 0xFF336699u, kFormat24);
    const QImage before24 = bits24.copy();
    DrawSmoothText(bits24, 0, 0, QStringLiteral("24"), fontOf(kBlack));
    EXPECT_EQ(bits24, before24);

    // A null image has no pixels to draw on; it must stay null rather than be allocated.
    QImage none;
    DrawDecoratedText(dtsOutlined, 0, 0, none, kRed, fontOf(kBlack), QStringLiteral("null"));
    EXPECT_TRUE(none.isNull());
}

TEST(DecoratedText, DrawingIntoASharedCopyLeavesTheOriginal) {
    const QImage original = filled(40, 20, 0xFFFFFFFFu);
    // Both images share one pixel block until one is written to, so drawing must detach the copy
    // first. Otherwise the original would change as well.
    QImage copy = original;
    DrawSmoothText(copy, 0, 0, QStringLiteral("copy"), fontOf(kBlack));
    EXPECT_GT(changedPixels(copy, original), 0);
    EXPECT_EQ(changedPixels(original, filled(40, 20, 0xFFFFFFFFu)), 0);
}

TEST(DecoratedText, SystemColoursMapToFixedColours) {
    QImage target = filled(40, 40, 0xFFFFFFFFu);
    // The cast is needed because the value exceeds the int32_t range. Read as a plain colour, the
    // low byte would be red 8 and the pixel would show (255 + 255 × 8) / 256 = 8 in red, so the
    // expected black proves that the system colour was looked up.
    TextFont font = fontOf(static_cast<int32_t>(0xFF000008u));  // clWindowText
    DrawSmoothText(target, 0, 0, kFullBlock, font);
    const TwiceDrawing d = twiceDrawing(kFullBlock, font);
    EXPECT_EQ(target.pixel(d.hx / 2, d.hy / 2), 0xFF000000u);
}

}  // namespace
}  // namespace qm::imaging
