/*
 * Checks the resizer against a slow second implementation written here. referenceSample computes
 * one channel value of one output pixel from a whole source line, and referenceResize runs it over
 * the columns and then the rows; the result must equal that of ResizeBitmap byte for byte.
 * RowStreamShrinker, fed row by row, is in turn held to ResizeBitmap. The remaining tests fix the
 * edge cases (flat colours, a very wide shrink, a zero size) and the integer sizes that the
 * box-fitting functions return.
 */
#include "imaging/resize.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <cmath>
#include <random>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

QImage noise(int w, int h, unsigned seed, QImage::Format format = kFormat24) {
    return test::noiseImage(w, h, seed, format);
}

// A direct, unoptimised reading of the fixed-point rules, one sample at a time.
uint8_t referenceSample(const std::vector<int> &line, int n, int m, int i) {
    // Enlarging: a cubic through four neighbouring samples. The first and last outputs fall
    // exactly on the first and last inputs, and t lies in [1, 2), between the two middle samples.
    // For 16 to 40, output 1 has p = 15 / 39 = 0.38, so base is -1 and t is 1.38; index -1 is
    // clamped to 0, which repeats the edge pixel. m is at least 2 here, so m - 1 is not zero.
    if (m > n) {
        const double p = static_cast<double>((n - 1) * i) / (m - 1);
        const int base = static_cast<int>(std::trunc(p)) - 1;
        const double t = p - std::trunc(p) + 1;
        const double poly[4] = {(t - 1) * (t - 2) * (t - 3) / (-6), t * (t - 2) * (t - 3) / 2,
                                -t * (t - 1) * (t - 3) / 2, t * (t - 1) * (t - 2) / 6};
        // Weights carry 20 fraction bits. 524288 is half a unit, so the final shift rounds to
        // nearest; 267386880 is 255 x 2^20. Both clamps are needed because the outer two weights
        // are negative and the curve can overshoot.
        long long s = 524288;
        for (int j = 0; j < 4; ++j) {
            const long long weight = static_cast<long long>(std::trunc(poly[j] * 1048576 + 0.5));
            s += weight * line[static_cast<size_t>(std::clamp(base + j, 0, n - 1))];
        }
        return s < 0 ? 0 : s > 267386880 ? 255 : static_cast<uint8_t>(s >> 20);
    }
    // Shrinking: the average of the source span each output covers, with 18 fraction bits for
    // coverage and 22 for the scale, hence the shift by 40. For 40 to 16, output 0 spans 0 to 2.5:
    // two whole pixels and 131072 / 262144 of the third, multiplied by 0.4 (scale 1677722).
    const auto scale = static_cast<uint32_t>(std::trunc(static_cast<double>(m) / n * 4194304 + 0.5));
    auto boundary = [&](int k) {
        const double x = static_cast<double>(k) * n / m;
        return std::pair<int, uint32_t>{static_cast<int>(std::trunc(x)),
                                        static_cast<uint32_t>(std::trunc((x - std::trunc(x)) * 262144 + 0.5))};
    };
    const auto [k0, f0] = boundary(i);
    const auto [k1, f1] = boundary(i + 1);
    uint32_t sum = 131072;  // 32 bits, as written: the pictures here keep it from wrapping
    // A fraction just below 1 can round up to 262144; the first pixel then adds nothing.
    if (f0 != 262144) sum += static_cast<uint32_t>(line[size_t(k0)]) * (262144 - f0);
    for (int j = k0 + 1; j < k1; ++j) sum += static_cast<uint32_t>(line[size_t(j)]) * 262144;
    // This test also guards the array: for the last output k1 equals n, one past the end, and f1
    // is 0.
    if (f1 != 0) sum += static_cast<uint32_t>(line[size_t(k1)]) * f1;
    return static_cast<uint8_t>((static_cast<uint64_t>(sum) * scale) >> 40);
}

QImage referenceResize(const QImage &src, int width, int height) {
    QImage a = to24(src);
    // Width goes first and is rounded to bytes before the height pass reads it, so swapping the
    // passes would change the low bits. A side that keeps its size is skipped, not resampled.
    if (width != a.width()) {
        QImage b(width, a.height(), kFormat24);
        for (int y = 0; y < a.height(); ++y)
            for (int c = 0; c < 3; ++c) {
                std::vector<int> line;
                for (int x = 0; x < a.width(); ++x) line.push_back(a.constScanLine(y)[x * 3 + c]);
                for (int x = 0; x < width; ++x) b.scanLine(y)[x * 3 + c] = referenceSample(line, a.width(), width, x);
            }
        a = b;
    }
    if (height != a.height()) {
        QImage b(a.width(), height, kFormat24);
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                std::vector<int> line;
                for (int y = 0; y < a.height(); ++y) line.push_back(a.constScanLine(y)[x * 3 + c]);
                for (int y = 0; y < height; ++y)
                    b.scanLine(y)[x * 3 + c] = referenceSample(line, a.height(), height, y);
            }
        a = b;
    }
    return a;
}

bool samePixels(const QImage &a, const QImage &b) {
    if (a.size() != b.size() || a.format() != b.format()) return false;
    // Compares the pixel bytes alone: QImage pads rows to 4 bytes, so a 37 pixel row has 111 bytes
    // of picture and one of padding. It assumes 3 bytes a pixel.
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.width()) * 3) != 0) return false;
    return true;
}

TEST(ResizeBitmap, MatchesTheFixedPointRulesBitForBit) {
    const struct {
        int w, h, toW, toH;
    } cases[] = {
        {16, 12, 40, 30}, {40, 30, 16, 12}, {37, 23, 100, 7}, {100, 7, 37, 23}, {1, 1, 9, 5},
        {5, 9, 5, 20},    {64, 64, 63, 65}, {3, 200, 10, 13}, {250, 3, 17, 1},  {7, 7, 7, 7},
    };
    unsigned seed = 1;
    for (const auto &c : cases) {
        const QImage src = noise(c.w, c.h, seed++);
        QImage out = src;
        ResizeBitmap(out, c.toW, c.toH);
        EXPECT_EQ(out.size(), QSize(c.toW, c.toH));
        EXPECT_TRUE(samePixels(out, referenceResize(src, c.toW, c.toH)))
            << c.w << "x" << c.h << " -> " << c.toW << "x" << c.toH;
    }
}

// The shapes shrink or keep each side, and all source rows are pushed from the top down before the
// result is taken.
TEST(RowStreamShrinker, GivesExactlyWhatResizeBitmapGives) {
    const struct {
        int w, h, toW, toH;
    } cases[] = {{40, 30, 16, 12}, {375, 250, 160, 106}, {100, 7, 37, 7},
                 {7, 100, 7, 33},  {64, 64, 1, 1},       {33, 17, 33, 5}};
    unsigned seed = 50;
    for (const auto &c : cases) {
        const QImage src = noise(c.w, c.h, seed++);
        RowStreamShrinker shrinker(c.w, c.h, c.toW, c.toH);
        for (int y = 0; y < c.h; ++y) shrinker.push(src.constScanLine(y));
        QImage whole = src;
        ResizeBitmap(whole, c.toW, c.toH);
        EXPECT_TRUE(samePixels(shrinker.result(), whole)) << c.w << "x" << c.h << " -> " << c.toW << "x" << c.toH;
    }
}

TEST(ResizeBitmap, ConvertsTo24BitsAndKeepsFlatColours) {
    QImage image(20, 10, kFormat32);
    image.fill(qRgb(10, 200, 255));
    // Unchanged, shrunk and enlarged: even the unchanged size must come back in 24 bits.
    for (const QSize size : {QSize(20, 10), QSize(7, 3), QSize(41, 33)}) {
        QImage out = image;
        ResizeBitmap(out, size.width(), size.height());
        ASSERT_EQ(out.format(), kFormat24);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) ASSERT_EQ(out.pixel(x, y), qRgb(10, 200, 255)) << x << "," << y;
    }
}

TEST(ResizeBitmap, LargeShrinkOfWhiteStaysWhite) {
    // 256:1 along the width: a 32-bit sum would wrap here.
    QImage image(1024, 2, kFormat24);
    // In 18-bit fixed point the sum is 255 x 256 x 262144, about 17 billion, four times what 32
    // bits hold.
    image.fill(Qt::white);
    ResizeBitmap(image, 4, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(image.pixel(x, 0), qRgb(255, 255, 255));
}

TEST(ResizeBitmap, ZeroSizeGivesAnEmptyBitmap) {
    QImage image = noise(4, 4, 9);
    ResizeBitmap(image, 0, 5);
    EXPECT_TRUE(image.isNull());
}

// The tighter side decides and the other is cut, not rounded: 250 x 160 / 375 = 106.7 gives 106.
TEST(FitInBox, ShrinksKeepingTheAspectAndNeverEnlarges) {
    EXPECT_EQ(FitInBox(1000, 500, 200, 200), QSize(200, 100));
    EXPECT_EQ(FitInBox(100, 50, 200, 200), QSize(100, 50));
    EXPECT_EQ(FitInBox(375, 250, 160, 160), QSize(160, 106));
    EXPECT_EQ(FitInBox(500, 1000, 200, 300), QSize(150, 300));
    EXPECT_EQ(FitInBox(300, 300, 100, 50), QSize(50, 50));
    EXPECT_EQ(FitInBox(400, 100, 50, 10), QSize(40, 10));
}

TEST(EnlargeToBox, FillsTheBoxKeepingTheAspect) {
    EXPECT_EQ(EnlargeToBox(100, 50, 200, 200), QSize(200, 100));
    EXPECT_EQ(EnlargeToBox(50, 100, 300, 200), QSize(100, 200));
    // The width binds: 100 x 95 / 90 = 105.6, cut to 105.
    EXPECT_EQ(EnlargeToBox(90, 100, 95, 400), QSize(95, 105));
}

TEST(ShrinkToFit, ShrinksOnly) {
    QImage big = noise(400, 200, 3);
    ShrinkToFit(big, 100, 100);
    EXPECT_EQ(big.size(), QSize(100, 50));
    QImage small = noise(40, 20, 4);
    const QImage before = small;
    ShrinkToFit(small, 100, 100);
    EXPECT_EQ(small, before);
}

}  // namespace
}  // namespace qm::imaging
