/*
 * Resizes 24-bit bitmaps in two separate passes, columns first and rows second, with pixels
 * rounded back to 8 bits in between. Each pass chooses its own method: cubic weights tabulated
 * once per pass when samples are added, area sums when they are reduced. RowStreamShrinker does
 * the shrinking incrementally: a pushed row is narrowed, added to the pending output rows it
 * covers and written out once an output row is complete, so rows must arrive from the top down.
 * The box functions only calculate sizes, and ShrinkToFit hands its size to ResizeBitmap.
 */
#include "imaging/resize.h"

#include "imaging/pixels/bitmap.h"
#include "imaging/resize_area.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::imaging {
namespace {

constexpr int kChannels = 3;  // 24-bit pixels: blue, green, red

// Cubic Lagrange weights through nodes 0..3 at t, scaled by 2^20.
struct CubicTap {
    // Source index of node 0. It can be -1, and base + 3 can pass the last sample, so users clamp
    // each index.
    int base;
    int32_t w[4];
};

int32_t scaledWeight(double w) {
    // The cast truncates towards zero, so a negative weight of exactly -65536 becomes -65535.
    // Another rounding function here would change output pixels.
    return static_cast<int32_t>(std::trunc(w * 1048576.0 + 0.5));
}

std::vector<CubicTap> cubicTaps(int n, int m) {
    std::vector<CubicTap> taps(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        // First and last samples map onto each other. The division needs m > 1, which holds
        // because callers come here only with m > n. For n = 4, m = 7, i = 3, p is 1.5, giving
        // base 0, t 1.5 and unscaled weights -0.0625, 0.5625, 0.5625, -0.0625.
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

inline uint8_t cubicOutput(int64_t s) {
    if (s < 0) return 0;
    // The outer weights can be negative, so sums may leave the byte range on both sides. The limit
    // is 255 × 2^20.
    if (s > 267386880) return 255;
    return static_cast<uint8_t>(s >> 20);
}

// One output sample's coverage of the source: (index, weight) pairs.
template <class Visit>
inline void forEachCovered(const area::Boundary &from, const area::Boundary &to, int n, Visit visit) {
    // A fraction of 262144 is a boundary rounded up to the pixel's far edge, leaving nothing of
    // that pixel. Shrinking 5 to 2 puts the middle boundary at 2.5: output 0 takes pixels 0 and 1
    // whole and half of 2 (131072), output 1 the other half and 3 and 4 whole. Each output must
    // span at least one source pixel, or the first and last visits would hit the same one.
    if (from.fraction != 262144 && from.whole < n) visit(from.whole, 262144 - from.fraction);
    for (int j = from.whole + 1; j < to.whole && j < n; ++j) visit(j, 262144u);
    if (to.fraction != 0 && to.whole < n) visit(to.whole, to.fraction);
}

QImage widthPass(const QImage &src, int m) {
    const int n = src.width();
    const int h = src.height();
    QImage dst(m, h, kFormat24);
    if (dst.isNull()) return dst;  // no memory: the caller gets an empty bitmap
    if (m > n) {
        const std::vector<CubicTap> taps = cubicTaps(n, m);
        for (int y = 0; y < h; ++y) {
            const uchar *in = src.constScanLine(y);
            uchar *out = dst.scanLine(y);
            for (int i = 0; i < m; ++i) {
                const CubicTap &tap = taps[static_cast<size_t>(i)];
                // Starts at half of 2^20, so the shift in cubicOutput rounds to nearest.
                int64_t s[kChannels] = {524288, 524288, 524288};
                for (int j = 0; j < 4; ++j) {
                    // Beyond the edges the border pixel is repeated.
                    const int at = std::clamp(tap.base + j, 0, n - 1) * kChannels;
                    for (int c = 0; c < kChannels; ++c) s[c] += int64_t(tap.w[j]) * in[at + c];
                }
                for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = cubicOutput(s[c]);
            }
        }
    } else {
        area::WidthPass pass(n, m);
        for (int y = 0; y < h; ++y) pass.run(src.constScanLine(y), dst.scanLine(y));
    }
    return dst;
}

QImage heightPass(const QImage &src, int m) {
    const int n = src.height();
    const int w = src.width();
    // Colours need no separate handling vertically, as byte x of each row belongs to the same
    // channel. Scan line padding is left out.
    const int bytes = w * kChannels;
    QImage dst(w, m, kFormat24);
    if (dst.isNull()) return dst;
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
        const std::vector<area::Boundary> b = area::boundaries(n, m);
        // Weights carry 18 fractional bits and the scale 22, hence the final shift by 40. For 5 to
        // 2 the scale is 1677722; a constant 200 sums to 200 × 655360 + 131072 and comes out as
        // 200 again.
        const uint32_t scale = area::scaleFor(n, m);
        area::RowSums sums(static_cast<size_t>(bytes), area::sumsFit32(n, m));
        for (int i = 0; i < m; ++i) {
            forEachCovered(b[size_t(i)], b[size_t(i) + 1], n,
                           [&](int j, uint32_t weight) { sums.add(src.constScanLine(j), weight); });
            sums.writeAndReset(scale, dst.scanLine(i));
        }
    }
    return dst;
}

}  // namespace

// The constructor fills this as an aggregate, so the order of the fields must match its
// initializer list.
struct RowStreamShrinker::State {
    int sourceWidth, sourceHeight, width, height;
    std::optional<area::WidthPass> columns;  // none when the width is kept
    std::vector<area::Boundary> rows;
    uint32_t rowScale;
    // Sized even when the width is kept, because push takes the row's byte count from it.
    std::vector<uchar> narrowed;       // the current source row after the width pass
    area::RowSums current, following;  // sums of output rows `next` and `next` + 1
    int sourceRow = 0;
    int next = 0;  // the lowest output row not yet written
};

RowStreamShrinker::RowStreamShrinker(int sourceWidth, int sourceHeight, int width, int height)
    : state_(new State{
          sourceWidth, sourceHeight, width, height,
          width != sourceWidth ? std::optional<area::WidthPass>(std::in_place, sourceWidth, width) : std::nullopt,
          area::boundaries(sourceHeight, height), area::scaleFor(sourceHeight, height),
          std::vector<uchar>(size_t(width) * kChannels),
          area::RowSums(size_t(width) * kChannels, area::sumsFit32(sourceHeight, height)),
          area::RowSums(size_t(width) * kChannels, area::sumsFit32(sourceHeight, height))}),
      out_(AllocateImage(width, height, kFormat24)) {}

RowStreamShrinker::~RowStreamShrinker() {
    // Must stay in this file, where State is complete; the header only declares it.
    delete state_;
}

void RowStreamShrinker::push(const uchar *bgrRow) {
    State &s = *state_;
    if (s.sourceRow >= s.sourceHeight || s.next >= s.height) return;
    const uchar *row = bgrRow;
    if (s.columns) {
        s.columns->run(bgrRow, s.narrowed.data());
        row = s.narrowed.data();
    }
    const int j = s.sourceRow++;
    if (s.height == s.sourceHeight) {  // no height pass
        // scanLine detaches a shared QImage, so an image taken earlier from result() keeps its
        // pixels, at the price of a full copy on the next write.
        std::copy_n(row, s.narrowed.size(), out_.scanLine(s.next++));
        return;
    }
    // Weight of source row j in output row i, as the height pass counts it.
    auto weight = [&](int i) -> uint64_t {
        // next + 1 can equal the height; returning here keeps the boundary lookup in range.
        if (i >= s.height) return 0;
        const area::Boundary &from = s.rows[size_t(i)], &to = s.rows[size_t(i) + 1];
        uint64_t w = 0;
        if (j == from.whole && from.fraction != 262144) w += 262144 - from.fraction;
        if (j > from.whole && j < to.whole) w += 262144;
        if (j == to.whole && to.fraction != 0) w += to.fraction;
        return w;
    };
    if (const uint32_t w = static_cast<uint32_t>(weight(s.next))) s.current.add(row, w);
    // In a shrink a source row touches at most two output rows, so two accumulators suffice. For 5
    // to 2, row 2 gives 131072 to each.
    if (const uint32_t w = static_cast<uint32_t>(weight(s.next + 1))) s.following.add(row, w);
    // Output rows whose last source row has arrived are written.
    while (s.next < s.height) {
        const area::Boundary &to = s.rows[size_t(s.next) + 1];
        // A zero fraction means the output ends exactly before row to.whole. For 5 to 2 the last
        // rows are 2 and 4.
        const int last = std::min(s.sourceHeight - 1, to.fraction != 0 ? to.whole : to.whole - 1);
        if (j < last && j < s.sourceHeight - 1) break;
        s.current.writeAndReset(s.rowScale, out_.scanLine(s.next));
        // The row just written was reset first, so after the swap it serves as the fresh
        // `following`.
        s.current.swap(s.following);
        ++s.next;
        // Before the final source row at most one output row completes per push; the final one
        // flushes all that remain.
        if (j < s.sourceHeight - 1) break;
    }
}

void ResizeBitmap(QImage &bitmap, int width, int height) {
    QImage work = to24(bitmap);
    if (width <= 0 || height <= 0 || work.isNull()) {
        bitmap = QImage();
        return;
    }
    // Swapping the passes would change the rounding between them and break the match with
    // RowStreamShrinker.
    if (width != work.width()) work = widthPass(work, width);
    // A width pass that ran out of memory leaves a null image, which is passed on to the caller.
    if (!work.isNull() && height != work.height()) work = heightPass(work, height);
    bitmap = work;
}

namespace {
// The box's width for a landscape picture (its height for a portrait or
// square one), the other side from the aspect ratio, limited by the box.
QSize fillBoxKeepingAspect(int width, int height, int boxWidth, int boxHeight) {
    const double r = static_cast<double>(width) / height;
    if (height < width) {
        const int h = static_cast<int>(std::trunc(boxWidth / r));
        // A 400 × 200 picture in a 100 × 40 box has r = 2 and h = 50, too high, so the result is
        // 80 × 40.
        if (h > boxHeight) return {static_cast<int>(std::trunc(boxHeight * r)), boxHeight};
        return {boxWidth, h};
    }
    const int w = static_cast<int>(std::trunc(boxHeight * r));
    if (w > boxWidth) return {boxWidth, static_cast<int>(std::trunc(boxWidth / r))};
    return {w, boxHeight};
}
}  // namespace

QSize FitInBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= boxWidth && height <= boxHeight) return {width, height};
    // Guards the division by height; an empty picture that passes the fit test above is returned
    // unchanged.
    if (width <= 0 || height <= 0) return {boxWidth, boxHeight};
    return fillBoxKeepingAspect(width, height, boxWidth, boxHeight);
}

QSize EnlargeToBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0) return {boxWidth, boxHeight};
    // There is no test for a smaller picture: a larger one gets a reduced size.
    return fillBoxKeepingAspect(width, height, boxWidth, boxHeight);
}

QSize ShrinkToFitSize(QSize picture, int boxWidth, int boxHeight) {
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0) return picture;
    QSize size;
    // The smaller ratio decides, and width wins ties. For 400 × 200 in 100 × 40, 0.25 against 0.2
    // makes the height decide, giving 80 × 40.
    if (static_cast<double>(boxWidth) / w <= static_cast<double>(boxHeight) / h)
        size = {boxWidth, static_cast<int>(std::floor(static_cast<double>(boxWidth) / w * h))};
    else
        size = {static_cast<int>(std::floor(static_cast<double>(boxHeight) / h * w)), boxHeight};
    return size.width() <= w && size.height() <= h ? size : picture;
}

void ShrinkToFit(QImage &bitmap, int boxWidth, int boxHeight) {
    const QSize size = ShrinkToFitSize(bitmap.size(), boxWidth, boxHeight);
    // When the size stays the same, the bitmap is not converted to 24 bits either.
    if (size != bitmap.size()) ResizeBitmap(bitmap, size.width(), size.height());
}

}  // namespace qm::imaging
