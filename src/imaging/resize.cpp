/*
 * Resamples 24-bit bitmaps with integer weights and computes the sizes that fit a picture into a
 * box. A resize handles one axis at a time: each pass first builds a table for its axis, four
 * cubic taps per output sample when enlarging or the source boundaries of the output samples when
 * shrinking, then applies it to the whole image. The output helpers shift the scaled sums back to
 * bytes. Of the box functions, only the shrinking one touches pixels.
 */
#include "imaging/resize.h"

#include "imaging/bitmap.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace qm::imaging {
namespace {

constexpr int kChannels = 3;  // 24-bit pixels: blue, green, red

// Cubic Lagrange weights through nodes 0..3 at t, scaled by 2^20.
struct CubicTap {
    // Index of the first of four source samples. It can be -1, and base + 3 can pass the end, so
    // both passes clamp base + j.
    int base;
    int32_t w[4];
};

// Adding a half before truncating rounds positive weights to the nearest step and moves negative
// ones toward zero: 0.5625 gives 589824, -0.0625 gives -65535.
int32_t scaledWeight(double w) { return static_cast<int32_t>(std::trunc(w * 1048576.0 + 0.5)); }

// Needs m > n >= 1, which also keeps m - 1 above zero. The first and last output samples fall
// exactly on the first and last source samples. For n = 4, m = 7, sample 3 lies at 3 * 3 / 6 =
// 1.5, so base is 0, t is 1.5 and the weights are about -0.0625, 0.5625, 0.5625, -0.0625.
std::vector<CubicTap> cubicTaps(int n, int m) {
    std::vector<CubicTap> taps(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const double p = static_cast<double>(static_cast<int64_t>(n - 1) * i) / (m - 1);
        const double whole = std::trunc(p);
        const double t = (p - whole) + 1.0;
        CubicTap &tap = taps[static_cast<size_t>(i)];
        tap.base = static_cast<int>(whole) - 1;
        tap.w[0] = scaledWeight((t - 1) * (t - 2) * (t - 3) / -6.0);
        tap.w[1] = scaledWeight(t * (t - 2) * (t - 3) / 2.0);
        tap.w[2] = scaledWeight(-t * (t - 1) * (t - 3) / 2.0);
        tap.w[3] = scaledWeight(t * (t - 1) * (t - 2) / 6.0);
    }
    return taps;
}

// Negative weights let a sum leave the byte range near hard edges, so it is clamped before the
// shift; 267386880 is 255 * 2^20.
inline uint8_t cubicOutput(int64_t s) {
    if (s < 0) return 0;
    if (s > 267386880) return 255;
    return static_cast<uint8_t>(s >> 20);
}

// Area-average boundaries in source units: whole part and 18-bit fraction.
struct Boundary {
    int whole;
    uint32_t fraction;
};

// Gives m + 1 entries, so that sample i covers the span from entry i to entry i + 1. For n = 5, m
// = 2 they are {0, 0}, {2, 131072} and {5, 0}. A fraction may round up to a full 262144.
std::vector<Boundary> areaBoundaries(int n, int m) {
    std::vector<Boundary> b(static_cast<size_t>(m) + 1);
    for (int i = 0; i <= m; ++i) {
        const double x = static_cast<double>(static_cast<int64_t>(i) * n) / m;
        const double whole = std::trunc(x);
        b[static_cast<size_t>(i)] = {static_cast<int>(whole),
                                     static_cast<uint32_t>(std::trunc((x - whole) * 262144.0 + 0.5))};
    }
    return b;
}

// This is m / n scaled by 2^22. With weights in 2^18 units the product in areaOutput has 40
// fractional bits, hence its shift.
uint32_t areaScale(int n, int m) {
    return static_cast<uint32_t>(std::trunc(static_cast<double>(m) / n * 4194304.0 + 0.5));
}

// The sum of one output sample is held in 64 bits: over a shrink of 64:1 or
// more a 32-bit sum of bright samples would wrap and turn them dark.
inline uint8_t areaOutput(uint64_t sum, uint32_t scale) { return static_cast<uint8_t>((sum * scale) >> 40); }

// One output sample's coverage of the source: (index, weight) pairs.
template <class Visit>
inline void forEachCovered(const Boundary &from, const Boundary &to, int n, Visit visit) {
    // Holds for m <= n, where both ends never lie in the same source sample. Shrinking 5 to 2,
    // sample 0 takes indexes 0 and 1 in full and half of 2; sample 1 takes the other half of 2,
    // then 3 and 4. The tests against n stop the last boundary, whose whole part is n, from
    // reading past the end.
    if (from.fraction != 262144 && from.whole < n) visit(from.whole, 262144 - from.fraction);
    for (int j = from.whole + 1; j < to.whole && j < n; ++j) visit(j, 262144u);
    if (to.fraction != 0 && to.whole < n) visit(to.whole, to.fraction);
}

QImage widthPass(const QImage &src, int m) {
    const int n = src.width();
    const int h = src.height();
    QImage dst(m, h, kFormat24);
    if (m > n) {
        const std::vector<CubicTap> taps = cubicTaps(n, m);
        for (int y = 0; y < h; ++y) {
            const uchar *in = src.constScanLine(y);
            uchar *out = dst.scanLine(y);
            for (int i = 0; i < m; ++i) {
                const CubicTap &tap = taps[static_cast<size_t>(i)];
                int64_t s[kChannels] = {524288, 524288, 524288};
                for (int j = 0; j < 4; ++j) {
                    // Beyond either end the edge pixel is repeated.
                    const int at = std::clamp(tap.base + j, 0, n - 1) * kChannels;
                    for (int c = 0; c < kChannels; ++c) s[c] += int64_t(tap.w[j]) * in[at + c];
                }
                for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = cubicOutput(s[c]);
            }
        }
    } else {
        const std::vector<Boundary> b = areaBoundaries(n, m);
        const uint32_t scale = areaScale(n, m);
        for (int y = 0; y < h; ++y) {
            const uchar *in = src.constScanLine(y);
            uchar *out = dst.scanLine(y);
            for (int i = 0; i < m; ++i) {
                uint64_t s[kChannels] = {131072, 131072, 131072};
                forEachCovered(b[size_t(i)], b[size_t(i) + 1], n, [&](int j, uint32_t weight) {
                    const uchar *p = in + j * kChannels;
                    s[0] += uint64_t(p[0]) * weight;
                    s[1] += uint64_t(p[1]) * weight;
                    s[2] += uint64_t(p[2]) * weight;
                });
                for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = areaOutput(s[c], scale);
            }
        }
    }
    return dst;
}

QImage heightPass(const QImage &src, int m) {
    const int n = src.height();
    const int w = src.width();
    const int bytes = w * kChannels;
    QImage dst(w, m, kFormat24);
    if (m > n) {
        const std::vector<CubicTap> taps = cubicTaps(n, m);
        for (int i = 0; i < m; ++i) {
            const CubicTap &tap = taps[static_cast<size_t>(i)];
            const uchar *rows[4];
            for (int j = 0; j < 4; ++j) rows[j] = src.constScanLine(std::clamp(tap.base + j, 0, n - 1));
            uchar *out = dst.scanLine(i);
            for (int x = 0; x < bytes; ++x) {
                const int64_t s = 524288 + int64_t(tap.w[0]) * rows[0][x] + int64_t(tap.w[1]) * rows[1][x] +
                                  int64_t(tap.w[2]) * rows[2][x] + int64_t(tap.w[3]) * rows[3][x];
                out[x] = cubicOutput(s);
            }
        }
    } else {
        const std::vector<Boundary> b = areaBoundaries(n, m);
        const uint32_t scale = areaScale(n, m);
        // A whole output row is summed at once, so source rows are read from start to end instead
        // of column by column. The sums must be reset for each output row.
        std::vector<uint64_t> sums(static_cast<size_t>(bytes));
        for (int i = 0; i < m; ++i) {
            std::fill(sums.begin(), sums.end(), 131072);
            forEachCovered(b[size_t(i)], b[size_t(i) + 1], n, [&](int j, uint32_t weight) {
                const uchar *row = src.constScanLine(j);
                for (int x = 0; x < bytes; ++x) sums[size_t(x)] += uint64_t(row[x]) * weight;
            });
            uchar *out = dst.scanLine(i);
            for (int x = 0; x < bytes; ++x) out[x] = areaOutput(sums[size_t(x)], scale);
        }
    }
    return dst;
}

}  // namespace

// A size that is not positive, or a bitmap that does not convert, leaves a null image. With an
// unchanged size no pass runs, yet the bitmap is still replaced by its 24-bit form.
void ResizeBitmap(QImage &bitmap, int width, int height) {
    QImage work = to24(bitmap);
    if (width <= 0 || height <= 0 || work.isNull()) {
        bitmap = QImage();
        return;
    }
    if (width != work.width()) work = widthPass(work, width);
    if (height != work.height()) work = heightPass(work, height);
    bitmap = work;
}

// The longer side is set to the box first; if the other side then sticks out, that one decides.
// 400 × 300 in 90 × 90 gives 90 × 67, in 90 × 50 it gives 66 × 50.
QSize FitInBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= boxWidth && height <= boxHeight) return {width, height};
    if (width <= 0 || height <= 0) return {boxWidth, boxHeight};
    const double r = static_cast<double>(width) / height;
    if (height < width) {
        const int h = static_cast<int>(std::trunc(boxWidth / r));
        if (h > boxHeight) return {static_cast<int>(std::trunc(boxHeight * r)), boxHeight};
        return {boxWidth, h};
    }
    const int w = static_cast<int>(std::trunc(boxHeight * r));
    if (w > boxWidth) return {boxWidth, static_cast<int>(std::trunc(boxWidth / r))};
    return {w, boxHeight};
}

// Has no early return for a picture that fits or exceeds the box, so either is scaled: 40 × 30 in
// 90 × 90 gives 90 × 67.
QSize EnlargeToBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0) return {boxWidth, boxHeight};
    const double r = static_cast<double>(width) / height;
    if (width > height) {
        const int h = static_cast<int>(std::trunc(boxWidth / r));
        if (h > boxHeight) return {static_cast<int>(std::trunc(boxHeight * r)), boxHeight};
        return {boxWidth, h};
    }
    const int w = static_cast<int>(std::trunc(boxHeight * r));
    if (w > boxWidth) return {boxWidth, static_cast<int>(std::trunc(boxWidth / r))};
    return {w, boxHeight};
}

void ShrinkToFit(QImage &bitmap, int boxWidth, int boxHeight) {
    const int w = bitmap.width();
    const int h = bitmap.height();
    if (w <= 0 || h <= 0) return;
    QSize size;
    if (static_cast<double>(boxWidth) / w <= static_cast<double>(boxHeight) / h)
        size = {boxWidth, static_cast<int>(std::floor(static_cast<double>(boxWidth) / w * h))};
    else
        size = {static_cast<int>(std::floor(static_cast<double>(boxHeight) / h * w)), boxHeight};
    // For a picture already inside the box the computed size is equal or larger, so nothing is
    // done and the bitmap keeps its pixel format.
    if (size.width() <= w && size.height() <= h && size != QSize(w, h)) ResizeBitmap(bitmap, size.width(), size.height());
}

}  // namespace qm::imaging
