// The vector paths of the area-average shrink against its scalar path:
// every shape must give the same bytes.

#include "imaging/resize_area.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"
#include "support/test_support.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

enum class Fill { Noise, White, Bright };

QImage picture(int w, int h, Fill fill, unsigned seed) {
    if (fill == Fill::Noise) return test::noiseImage(w, h, seed, kFormat24);
    QImage image(w, h, kFormat24);
    if (fill == Fill::White) {
        image.fill(Qt::white);
        return image;
    }
    // Bright: the largest sums, where a wrong width of arithmetic shows first.
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) image.scanLine(y)[x] = uchar(240 + rng() % 16);
    return image;
}

class OnPath {
public:
    explicit OnPath(area::Path path) : before_(area::CurrentPath()) { area::SetPath(path); }
    ~OnPath() { area::SetPath(before_); }

private:
    area::Path before_;
};

QImage resized(area::Path path, const QImage &src, int w, int h) {
    OnPath on(path);
    QImage out = src;
    ResizeBitmap(out, w, h);
    return out;
}

// Each row from a buffer of exactly its bytes, as a decoder hands it over:
// a sanitizer build then catches a read past the row's end.
QImage streamed(area::Path path, const QImage &src, int w, int h) {
    OnPath on(path);
    RowStreamShrinker shrinker(src.width(), src.height(), w, h);
    for (int y = 0; y < src.height(); ++y) {
        const std::vector<uchar> row(src.constScanLine(y), src.constScanLine(y) + size_t(src.width()) * 3);
        shrinker.push(row.data());
    }
    return shrinker.result();
}

// The first differing byte, or an empty string when the pictures are the same.
std::string firstDifference(const QImage &want, const QImage &got) {
    if (want.size() != got.size() || want.format() != got.format()) return "size or format differs";
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width() * 3; ++x)
            if (want.constScanLine(y)[x] != got.constScanLine(y)[x])
                return "pixel " + std::to_string(x / 3) + "," + std::to_string(y) + " channel " +
                       std::to_string(x % 3) + ": " + std::to_string(want.constScanLine(y)[x]) + " vs " +
                       std::to_string(got.constScanLine(y)[x]);
    return {};
}

struct Shape {
    int w, h, toW, toH;
    Fill fill;
};

const Shape kShapes[] = {
    {300, 200, 160, 106, Fill::Noise},  // the fitted load's half-size decode into 1600 x 1066, scaled down
    {600, 40, 160, 10, Fill::Noise},    // 3.75:1, the full-size decode
    {1001, 3, 1000, 3, Fill::Noise},    // barely below 1, width only
    {3, 1001, 3, 1000, Fill::Noise},    // barely below 1, height only
    {641, 47, 640, 46, Fill::Bright},   // barely below 1 both ways
    {257, 9, 8, 9, Fill::Noise},        // one block of 8 outputs
    {250, 9, 9, 9, Fill::Noise},        // a block and a scalar tail
    {250, 9, 7, 9, Fill::Noise},        // fewer outputs than a block
    {1000, 7, 1, 7, Fill::White},       // 1 pixel wide
    {7, 1000, 7, 1, Fill::White},       // 1 pixel high
    {999, 999, 1, 1, Fill::Bright},     // a whole picture into one pixel
    {3162, 2, 51, 2, Fill::White},      // 62:1, the widest shrink summed in 32 bits
    {3213, 2, 51, 2, Fill::White},      // 63:1, summed in 64 bits
    {2, 3162, 2, 51, Fill::Bright},     // the same along the height
    {2, 3213, 2, 51, Fill::Bright},     //
    {5, 5, 4, 4, Fill::Noise},          // too small for any vector loop
    {3, 9, 2, 9, Fill::White},          //
    {517, 31, 515, 29, Fill::White},    // outputs that end on a pixel's edge
    {96, 96, 32, 32, Fill::Noise},      // whole factors: no partly covered pixel
};

class AreaPaths : public testing::TestWithParam<area::Path> {
protected:
    void SetUp() override {
        if (!area::PathAvailable(GetParam())) GTEST_SKIP() << "this processor lacks the path";
    }

    void expectSame(const Shape &s, unsigned seed) {
        const QImage src = picture(s.w, s.h, s.fill, seed);
        const std::string shape = std::to_string(s.w) + "x" + std::to_string(s.h) + " -> " + std::to_string(s.toW) +
                                  "x" + std::to_string(s.toH) + " fill " + std::to_string(int(s.fill));
        EXPECT_EQ(
            firstDifference(resized(area::Path::Scalar, src, s.toW, s.toH), resized(GetParam(), src, s.toW, s.toH)), "")
            << "ResizeBitmap " << shape;
        EXPECT_EQ(
            firstDifference(streamed(area::Path::Scalar, src, s.toW, s.toH), streamed(GetParam(), src, s.toW, s.toH)),
            "")
            << "RowStreamShrinker " << shape;
    }
};

TEST_P(AreaPaths, GiveTheScalarBytesOnChosenShapes) {
    unsigned seed = 1;
    for (const Shape &s : kShapes) expectSame(s, seed++);
}

TEST_P(AreaPaths, GiveTheScalarBytesOnRandomShapes) {
    std::mt19937 rng(20240611);
    auto upTo = [&](int n) { return 1 + int(rng() % unsigned(n)); };
    for (int k = 0; k < 150; ++k) {
        const int w = upTo(k % 5 == 0 ? 2000 : 300), h = upTo(k % 7 == 0 ? 600 : 40);
        // Mostly mild shrinks, where the vector loops do most of the row.
        const int toW = k % 3 == 0 ? upTo(w) : std::max(1, w - int(rng() % unsigned(w / 2 + 1)));
        const int toH = k % 4 == 0 ? upTo(h) : std::max(1, h - int(rng() % unsigned(h / 2 + 1)));
        expectSame({w, h, toW, toH, Fill(rng() % 3)}, unsigned(k));
    }
}

INSTANTIATE_TEST_SUITE_P(VectorPaths, AreaPaths, testing::Values(area::Path::Sse2, area::Path::Avx2),
                         [](const testing::TestParamInfo<area::Path> &info) {
                             return info.param == area::Path::Sse2 ? "Sse2" : "Avx2";
                         });

}  // namespace
}  // namespace qm::imaging
