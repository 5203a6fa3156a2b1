#include "imaging/resize.h"

#include "imaging/pixels/bitmap.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace qm::imaging {
namespace {

constexpr int kChannels = 3;  // 24-bit pixels: blue, green, red

// Cubic Lagrange weights through nodes 0..3 at t, scaled by 2^20.
struct CubicTap {
    int base;
    int32_t w[4];
};

int32_t scaledWeight(double w) { return static_cast<int32_t>(std::trunc(w * 1048576.0 + 0.5)); }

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

uint32_t areaScale(int n, int m) {
    return static_cast<uint32_t>(std::trunc(static_cast<double>(m) / n * 4194304.0 + 0.5));
}

// The sum of one output sample is held in 64 bits: over a shrink of 64:1 or
// more a 32-bit sum of bright samples would wrap and turn them dark.
inline uint8_t areaOutput(uint64_t sum, uint32_t scale) { return static_cast<uint8_t>((sum * scale) >> 40); }

// One output sample's coverage of the source: (index, weight) pairs.
template <class Visit>
inline void forEachCovered(const Boundary &from, const Boundary &to, int n, Visit visit) {
    if (from.fraction != 262144 && from.whole < n) visit(from.whole, 262144 - from.fraction);
    for (int j = from.whole + 1; j < to.whole && j < n; ++j) visit(j, 262144u);
    if (to.fraction != 0 && to.whole < n) visit(to.whole, to.fraction);
}

// Whether a 32-bit sum holds every area sum of an n → m shrink (the
// arithmetic as first written); wider shrinks sum in 64 bits.
bool sumsFit32(int n, int m) { return (int64_t(n) / m + 2) * 262144 * 255 + 131072 < (int64_t(1) << 32); }

// One row's width pass into `out` (m × 3 bytes).
template <class Sum>
void shrinkRowWith(const uchar *in, int n, int m, const std::vector<Boundary> &b, uint32_t scale, uchar *out) {
    for (int i = 0; i < m; ++i) {
        // The same sums as visiting every covered sample with its weight;
        // whole samples are added first and weighted once.
        const Boundary &from = b[size_t(i)], &to = b[size_t(i) + 1];
        Sum s0 = 131072, s1 = 131072, s2 = 131072;
        if (from.fraction != 262144 && from.whole < n) {
            const uchar *p = in + from.whole * kChannels;
            const uint32_t w = 262144 - from.fraction;
            s0 += Sum(p[0]) * w;
            s1 += Sum(p[1]) * w;
            s2 += Sum(p[2]) * w;
        }
        uint32_t w0 = 0, w1 = 0, w2 = 0;
        for (const uchar *p = in + (from.whole + 1) * kChannels, *end = in + std::min(to.whole, n) * kChannels; p < end;
             p += kChannels) {
            w0 += p[0];
            w1 += p[1];
            w2 += p[2];
        }
        s0 += Sum(w0) << 18;
        s1 += Sum(w1) << 18;
        s2 += Sum(w2) << 18;
        if (to.fraction != 0 && to.whole < n) {
            const uchar *p = in + to.whole * kChannels;
            s0 += Sum(p[0]) * to.fraction;
            s1 += Sum(p[1]) * to.fraction;
            s2 += Sum(p[2]) * to.fraction;
        }
        out[i * kChannels] = areaOutput(s0, scale);
        out[i * kChannels + 1] = areaOutput(s1, scale);
        out[i * kChannels + 2] = areaOutput(s2, scale);
    }
}

void shrinkRow(const uchar *in, int n, int m, const std::vector<Boundary> &b, uint32_t scale, uchar *out) {
    if (sumsFit32(n, m)) shrinkRowWith<uint32_t>(in, n, m, b, scale, out);
    else shrinkRowWith<uint64_t>(in, n, m, b, scale, out);
}

// Adds `weight` × row to the sums of one output row.
template <class Sum>
void accumulate(std::vector<Sum> &sums, const uchar *row, uint32_t weight) {
    Sum *s = sums.data();
    for (size_t x = 0, n = sums.size(); x < n; ++x) s[x] += Sum(row[x]) * weight;
}

template <class Sum>
void writeAreaRow(const std::vector<Sum> &sums, uint32_t scale, uchar *out) {
    for (size_t x = 0, n = sums.size(); x < n; ++x) out[x] = areaOutput(sums[x], scale);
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
                int64_t s[kChannels] = {524288, 524288, 524288};
                for (int j = 0; j < 4; ++j) {
                    const int at = std::clamp(tap.base + j, 0, n - 1) * kChannels;
                    for (int c = 0; c < kChannels; ++c) s[c] += int64_t(tap.w[j]) * in[at + c];
                }
                for (int c = 0; c < kChannels; ++c) out[i * kChannels + c] = cubicOutput(s[c]);
            }
        }
    } else {
        const std::vector<Boundary> b = areaBoundaries(n, m);
        const uint32_t scale = areaScale(n, m);
        for (int y = 0; y < h; ++y) shrinkRow(src.constScanLine(y), n, m, b, scale, dst.scanLine(y));
    }
    return dst;
}

QImage heightPass(const QImage &src, int m) {
    const int n = src.height();
    const int w = src.width();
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
        const std::vector<Boundary> b = areaBoundaries(n, m);
        const uint32_t scale = areaScale(n, m);
        auto pass = [&](auto zero) {
            std::vector<decltype(zero)> sums(static_cast<size_t>(bytes));
            for (int i = 0; i < m; ++i) {
                std::fill(sums.begin(), sums.end(), 131072);
                forEachCovered(b[size_t(i)], b[size_t(i) + 1], n,
                               [&](int j, uint32_t weight) { accumulate(sums, src.constScanLine(j), weight); });
                writeAreaRow(sums, scale, dst.scanLine(i));
            }
        };
        if (sumsFit32(n, m)) pass(uint32_t(0));
        else pass(uint64_t(0));
    }
    return dst;
}

}  // namespace

struct RowStreamShrinker::State {
    int sourceWidth, sourceHeight, width, height;
    std::vector<Boundary> columns, rows;
    uint32_t columnScale = 0, rowScale = 0;
    std::vector<uchar> narrowed;                // the current source row after the width pass
    // Sums of output rows `next` and `next` + 1: 32-bit while they cannot wrap.
    bool narrow = false;
    std::vector<uint32_t> current32, following32;
    std::vector<uint64_t> current64, following64;
    int sourceRow = 0;
    int next = 0;                               // the lowest output row not yet written
};

RowStreamShrinker::RowStreamShrinker(int sourceWidth, int sourceHeight, int width, int height)
    : state_(new State{sourceWidth, sourceHeight, width, height, {}, {}, 0, 0, {}, false, {}, {}, {}, {}, 0, 0}),
      out_(width, height, kFormat24) {
    State &s = *state_;
    if (width != sourceWidth) {
        s.columns = areaBoundaries(sourceWidth, width);
        s.columnScale = areaScale(sourceWidth, width);
    }
    s.rows = areaBoundaries(sourceHeight, height);
    s.rowScale = areaScale(sourceHeight, height);
    s.narrowed.resize(size_t(width) * kChannels);
    s.narrow = sumsFit32(sourceHeight, height);
    if (s.narrow) {
        s.current32.assign(s.narrowed.size(), 131072);
        s.following32.assign(s.narrowed.size(), 131072);
    } else {
        s.current64.assign(s.narrowed.size(), 131072);
        s.following64.assign(s.narrowed.size(), 131072);
    }
}

RowStreamShrinker::~RowStreamShrinker() { delete state_; }

void RowStreamShrinker::push(const uchar *bgrRow) {
    State &s = *state_;
    if (s.sourceRow >= s.sourceHeight || s.next >= s.height) return;
    const uchar *row = bgrRow;
    if (s.width != s.sourceWidth) {
        shrinkRow(bgrRow, s.sourceWidth, s.width, s.columns, s.columnScale, s.narrowed.data());
        row = s.narrowed.data();
    }
    const int j = s.sourceRow++;
    if (s.height == s.sourceHeight) {  // no height pass
        std::copy_n(row, s.narrowed.size(), out_.scanLine(s.next++));
        return;
    }
    // Weight of source row j in output row i, as the height pass counts it.
    auto weight = [&](int i) -> uint64_t {
        if (i >= s.height) return 0;
        const Boundary &from = s.rows[size_t(i)], &to = s.rows[size_t(i) + 1];
        uint64_t w = 0;
        if (j == from.whole && from.fraction != 262144) w += 262144 - from.fraction;
        if (j > from.whole && j < to.whole) w += 262144;
        if (j == to.whole && to.fraction != 0) w += to.fraction;
        return w;
    };
    auto step = [&](auto &current, auto &following) {
        if (const uint32_t w = static_cast<uint32_t>(weight(s.next))) accumulate(current, row, w);
        if (const uint32_t w = static_cast<uint32_t>(weight(s.next + 1))) accumulate(following, row, w);
        // Output rows whose last source row has arrived are written.
        while (s.next < s.height) {
            const Boundary &to = s.rows[size_t(s.next) + 1];
            const int last = std::min(s.sourceHeight - 1, to.fraction != 0 ? to.whole : to.whole - 1);
            if (j < last && j < s.sourceHeight - 1) break;
            writeAreaRow(current, s.rowScale, out_.scanLine(s.next));
            std::swap(current, following);
            std::fill(following.begin(), following.end(), 131072);
            ++s.next;
            if (j < s.sourceHeight - 1) break;
        }
    };
    if (s.narrow) step(s.current32, s.following32);
    else step(s.current64, s.following64);
}

void ResizeBitmap(QImage &bitmap, int width, int height) {
    QImage work = to24(bitmap);
    if (width <= 0 || height <= 0 || work.isNull()) {
        bitmap = QImage();
        return;
    }
    if (width != work.width()) work = widthPass(work, width);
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
    if (width <= 0 || height <= 0) return {boxWidth, boxHeight};
    return fillBoxKeepingAspect(width, height, boxWidth, boxHeight);
}

QSize EnlargeToBox(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0) return {boxWidth, boxHeight};
    return fillBoxKeepingAspect(width, height, boxWidth, boxHeight);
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
    if (size.width() <= w && size.height() <= h && size != QSize(w, h)) ResizeBitmap(bitmap, size.width(), size.height());
}

}  // namespace qm::imaging
