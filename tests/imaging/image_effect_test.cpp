/*
 * Checks each picture effect by running it on a small picture and comparing the result with pixels
 * worked out by hand, with a directly written reference, or with the source itself. Sources are
 * flat colours, seeded noise that repeats exactly from run to run, or a few pixels set one by one.
 * A shared helper binds the effect object to a private copy, so a test can compare the result with
 * its untouched source. Free rotation is a plain function that returns a new picture, so its test
 * calls it directly.
 */
#include "imaging/image_effect.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <random>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

QImage noise(int w, int h, unsigned seed, QImage::Format format = kFormat24) {
    return test::noiseImage(w, h, seed, format);
}

QImage solid(int w, int h, QRgb colour, QImage::Format format = kFormat24) {
    QImage image(w, h, format);
    image.fill(QColor::fromRgb(colour));  // fill(uint) would take a raw 24-bit value
    return image;
}

// The effect works through a pointer to the by-value parameter, so the caller's picture keeps its
// pixels and the returned image carries whatever the operation left, including a new size or
// format. An operation may call several effects in a row, and each then sees the result of the one
// before it.
template <class Op>
QImage apply(QImage image, Op op) {
    TZekImageEffect effect;
    effect.TargetBitmap = &image;
    op(effect);
    return image;
}

TEST(ImageEffect, SepiaWeightsBlueFirstAndShiftsBlueAndRed) {
    const QImage white = apply(solid(2, 2, qRgb(255, 255, 255), kFormat32), [](auto &e) { e.Sepia(30); });
    EXPECT_EQ(white.format(), kFormat24);  // through a 24-bit copy
    // White has Y = 252. Red becomes 252 + 30 = 282 and is clamped to 255, green stays at 252, and
    // blue becomes 252 - 30 = 222.
    EXPECT_EQ(white.pixel(1, 1), qRgb(255, 252, 222));
    // Pure blue: Y = round(0.289 × 255) = round(73.695) = 74.
    EXPECT_EQ(apply(solid(1, 1, qRgb(0, 0, 255)), [](auto &e) { e.Sepia(0); }).pixel(0, 0), qRgb(74, 74, 74));
    // A half-way sum rounds to even: B=0,G=0,R=... not representable; check clamping instead.
    EXPECT_EQ(apply(solid(1, 1, qRgb(0, 0, 0)), [](auto &e) { e.Sepia(40); }).pixel(0, 0), qRgb(40, 0, 0));
}

TEST(ImageEffect, MonochromeWeights) {
    // Blue carries a weight of about 0.30 (76 / 255) and red about 0.11 (28 / 255), the reverse of
    // the usual luma order. Swapping the channels would make both of these checks fail.
    EXPECT_EQ(apply(solid(1, 1, qRgb(0, 0, 255)), [](auto &e) { e.Monochrome(); }).pixel(0, 0), qRgb(76, 76, 76));
    EXPECT_EQ(apply(solid(1, 1, qRgb(255, 0, 0)), [](auto &e) { e.Monochrome(); }).pixel(0, 0), qRgb(28, 28, 28));
    const QImage mono = apply(solid(3, 1, qRgb(1, 2, 3), QImage::Format_Mono), [](auto &e) { e.Monochrome(); });
    EXPECT_EQ(mono.format(), QImage::Format_Mono);  // other formats are left alone
}

TEST(ImageEffect, MosaicBlocksOfTenOnTwentyFive) {
    const QImage src = noise(25, 25, 1, kFormat32);
    const QImage out = apply(src, [](auto &e) { e.Mosaic(10, 10); });
    // Integer division finds the block's top-left pixel, which colours the whole block: x = 17
    // reads column 17 / 10 * 10 = 10. The last blocks start at 20 and are only 5 pixels wide or
    // high, so the edges are covered too.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(out.pixel(x, y), src.pixel(x / 10 * 10, y / 10 * 10)) << x << "," << y;
    EXPECT_EQ(apply(src, [](auto &e) { e.Mosaic(0, 0); }), src);
    // Unequal sizes stay inside the picture.
    const QImage tall = apply(noise(9, 30, 2), [](auto &e) { e.Mosaic(10, 1); });
    // The first argument is the block width: one block of 10 covers all 9 columns, so the last row
    // has a single colour.
    EXPECT_EQ(tall.pixel(8, 29), tall.pixel(0, 29));
}

TEST(ImageEffect, NegativeTwiceGivesThePictureBack) {
    const QImage src = noise(13, 7, 3);
    EXPECT_EQ(apply(apply(src, [](auto &e) { e.Negative(); }), [](auto &e) { e.Negative(); }), src);
    EXPECT_EQ(apply(solid(1, 1, qRgb(0, 100, 255)), [](auto &e) { e.Negative(); }).pixel(0, 0), qRgb(255, 155, 0));
}

// The blur's in-place reading, written directly: each window over the picture as it is at that moment.
QImage referenceBlur(QImage image, int r) {
    const int bpp = is24(image) ? 3 : 4;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                // The window always contains the pixel itself, so count is at least 1 even in a
                // one-pixel picture. Neighbours outside the picture are left out of both sum and
                // count, not treated as black.
                uint32_t sum = 0, count = 0;
                for (int yy = y - r; yy <= y + r; ++yy)
                    for (int xx = x - r; xx <= x + r; ++xx)
                        if (yy >= 0 && xx >= 0 && yy < image.height() && xx < image.width()) {
                            sum += image.constScanLine(yy)[xx * bpp + c];
                            ++count;
                        }
                // Writing back at once is what makes this the in-place rule: later windows read
                // the blurred values above and to the left, and the original ones below and to the
                // right. Collecting the results in a second picture would give different numbers.
                image.scanLine(y)[x * bpp + c] = static_cast<uchar>(sum / count);
            }
    return image;
}

TEST(ImageEffect, BlurMatchesTheInPlaceWindowRule) {
    unsigned seed = 10;
    // Radii 7 and 9 reach past both sides of the 4 × 4 picture, and the one-pixel-wide and
    // one-pixel-high sizes leave no neighbours in one direction. The seed advances with each case,
    // so every combination gets its own noise.
    for (const auto format : {kFormat24, kFormat32})
        for (const int r : {1, 2, 3, 7, 9})
            for (const QSize size : {QSize(23, 17), QSize(1, 9), QSize(9, 1), QSize(4, 4)}) {
                const QImage src = noise(size.width(), size.height(), seed++, format);
                EXPECT_EQ(apply(src, [r](auto &e) { e.Blur(r); }), referenceBlur(src, r))
                    << "radius " << r << " size " << size.width() << "x" << size.height();
            }
    const QImage src = noise(5, 5, 99);
    EXPECT_EQ(apply(src, [](auto &e) { e.Blur(0); }), src);
}

TEST(ImageEffect, BlurOnAOnePixelWideColumnUsesTheRowsAboveAndBelow) {
    QImage column(1, 3, kFormat24);
    column.setPixel(0, 0, qRgb(0, 0, 0));
    column.setPixel(0, 1, qRgb(90, 90, 90));
    column.setPixel(0, 2, qRgb(30, 30, 30));
    const QImage out = apply(column, [](auto &e) { e.Blur(1); });
    EXPECT_EQ(qRed(out.pixel(0, 0)), 45);  // (0 + 90) / 2
    EXPECT_EQ(qRed(out.pixel(0, 1)), 55);  // (45 + 90 + 30) / 3
    // 85 / 2 is 42.5, and the integer division drops the half.
    EXPECT_EQ(qRed(out.pixel(0, 2)), 42);  // (55 + 30) / 2
}

TEST(ImageEffect, GizaMosaicStreaks) {
    const QImage five = noise(5, 5, 4);
    EXPECT_EQ(apply(five, [](auto &e) { e.GizaMosaic(3); }), five);
    const QImage src = noise(12, 11, 5);
    const QImage out = apply(src, [](auto &e) { e.GizaMosaic(2); });
    // Block (0,0): corner colour at rows 1..5, columns k+1 .. k+2.
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(out.pixel(k + 1, k), src.pixel(0, 0));
        EXPECT_EQ(out.pixel(k + 2, k), src.pixel(0, 0));
    }
    EXPECT_EQ(out.pixel(0, 0), src.pixel(0, 0));
    EXPECT_EQ(out.pixel(1, 5), src.pixel(1, 5));  // in no streak
    // Block (1,1) at (5,5): row 10 (the last row) and column 11 (clamped).
    EXPECT_EQ(out.pixel(11, 10), src.pixel(5, 5));
}

TEST(ImageEffect, BrightAndScaleBrightness) {
    const QImage src = noise(6, 6, 6, kFormat32);
    const QImage black = apply(src, [](auto &e) { e.Bright(-300); });
    const QImage zero = apply(src, [](auto &e) { e.ScaleBrightness(0); });
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // The mask drops the alpha byte, so only the three colour channels have to be 0.
            EXPECT_EQ(black.pixel(x, y) & 0xFFFFFF, 0u);
            EXPECT_EQ(zero.pixel(x, y) & 0xFFFFFF, 0u);
        }
    EXPECT_EQ(zero.format(), kFormat24);
    // 250 + 10 = 260 is clamped to 255, while the other two channels simply gain 10.
    EXPECT_EQ(apply(solid(1, 1, qRgb(5, 100, 250)), [](auto &e) { e.Bright(10); }).pixel(0, 0), qRgb(15, 110, 255));
    // 0.5 × 5 = 2.5 rounds to 2, 0.5 × 7 = 3.5 to 4.
    EXPECT_EQ(apply(solid(1, 1, qRgb(5, 7, 255)), [](auto &e) { e.ScaleBrightness(0.5); }).pixel(0, 0),
              qRgb(2, 4, 128));
}

TEST(ImageEffect, QuarterTurnsAndMirrors) {
    QImage src(3, 2, kFormat24);
    int v = 0;
    // The grey values are 0, 20, 40 in the top row and 60, 80, 100 below, all different, so one
    // pixel is enough to tell where a corner came from.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x, v += 20) src.setPixel(x, y, qRgb(v, v, v));
    const QImage right = apply(src, [](auto &e) { e.RotateRight(); });
    ASSERT_EQ(right.size(), QSize(2, 3));
    EXPECT_EQ(right.pixel(0, 0), src.pixel(0, 1));  // top row: the old left column, bottom to top
    EXPECT_EQ(right.pixel(1, 0), src.pixel(0, 0));
    const QImage left = apply(src, [](auto &e) { e.RotateLeft(); });
    EXPECT_EQ(left.pixel(0, 0), src.pixel(2, 0));
    // Unequal sides make the width and height swap on every turn, so four turns, or one each way,
    // restore the picture only if both size and pixels are carried over correctly.
    const QImage noisy = noise(7, 4, 8, kFormat32);
    EXPECT_EQ(apply(noisy,
                    [](auto &e) {
                        for (int i = 0; i < 4; ++i) e.RotateRight();
                    }),
              noisy);
    EXPECT_EQ(apply(noisy,
                    [](auto &e) {
                        for (int i = 0; i < 4; ++i) e.RotateLeft();
                    }),
              noisy);
    EXPECT_EQ(apply(noisy,
                    [](auto &e) {
                        e.RotateLeft();
                        e.RotateRight();
                    }),
              noisy);
    const QImage mirrored = apply(src, [](auto &e) { e.Mirror(); });
    EXPECT_EQ(mirrored.pixel(0, 0), src.pixel(2, 0));
    const QImage flipped = apply(src, [](auto &e) { e.FlipTopBottom(); });
    EXPECT_EQ(flipped.pixel(0, 0), src.pixel(0, 1));
}

TEST(RotateByAngle, SizesAndCorners) {
    const QImage src = noise(200, 100, 11, kFormat32);
    const QImage turned = RotateByAngle(src, 90);
    // The result is one pixel larger each way than the turned picture: 200 × 100 becomes 101 × 201
    // here, and 201 × 101 at angle 0.
    EXPECT_EQ(turned.size(), QSize(101, 201));
    const QImage same = RotateByAngle(src, 0);
    EXPECT_EQ(same.size(), QSize(201, 101));
    EXPECT_EQ(same.pixel(0, 0) & 0xFFFFFF, src.pixel(0, 0) & 0xFFFFFF);
    // Clockwise: after a quarter turn the old top-left corner is at the top right.
    EXPECT_EQ(turned.pixel(100, 0) & 0xFFFFFF, src.pixel(0, 0) & 0xFFFFFF);
    const QImage corner = RotateByAngle(src, 45, 0x0000FF);
    // At 45 degrees the corner of the result lies outside the turned picture and shows the
    // background. The background argument holds red in its low byte, so 0x0000FF comes out as red,
    // unlike a QRgb value.
    EXPECT_EQ(corner.pixel(0, 0), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace qm::imaging
