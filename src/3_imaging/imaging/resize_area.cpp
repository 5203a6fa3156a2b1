#include "imaging/resize_area.h"

#include <algorithm>
#include <cmath>

namespace qm::imaging::area {
namespace {

constexpr int kChannels = 3;  // 24-bit pixels: blue, green, red

// The sum of one output sample is held in 64 bits: over a shrink of 64:1 or
// more a 32-bit sum of bright samples would wrap and turn them dark.
inline uint8_t areaOutput(uint64_t sum, uint32_t scale) { return static_cast<uint8_t>((sum * scale) >> 40); }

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

}  // namespace

std::vector<Boundary> boundaries(int n, int m) {
    std::vector<Boundary> b(static_cast<size_t>(m) + 1);
    for (int i = 0; i <= m; ++i) {
        const double x = static_cast<double>(static_cast<int64_t>(i) * n) / m;
        const double whole = std::trunc(x);
        b[static_cast<size_t>(i)] = {static_cast<int>(whole),
                                     static_cast<uint32_t>(std::trunc((x - whole) * 262144.0 + 0.5))};
    }
    return b;
}

uint32_t scaleFor(int n, int m) {
    return static_cast<uint32_t>(std::trunc(static_cast<double>(m) / n * 4194304.0 + 0.5));
}

bool sumsFit32(int n, int m) { return (int64_t(n) / m + 2) * 262144 * 255 + 131072 < (int64_t(1) << 32); }

WidthPass::WidthPass(int n, int m)
    : n_(n), m_(m), boundaries_(boundaries(n, m)), scale_(scaleFor(n, m)), fits32_(sumsFit32(n, m)) {}

void WidthPass::run(const uchar *in, uchar *out) const {
    if (fits32_) shrinkRowWith<uint32_t>(in, n_, m_, boundaries_, scale_, out);
    else shrinkRowWith<uint64_t>(in, n_, m_, boundaries_, scale_, out);
}

RowSums::RowSums(size_t count, bool fits32) : fits32_(fits32) {
    if (fits32) narrow_.assign(count, 131072);
    else wide_.assign(count, 131072);
}

void RowSums::add(const uchar *row, uint32_t weight) {
    if (fits32_) accumulate(narrow_, row, weight);
    else accumulate(wide_, row, weight);
}

void RowSums::writeAndReset(uint32_t scale, uchar *out) {
    if (fits32_) {
        writeAreaRow(narrow_, scale, out);
        std::fill(narrow_.begin(), narrow_.end(), 131072);
    } else {
        writeAreaRow(wide_, scale, out);
        std::fill(wide_.begin(), wide_.end(), 131072);
    }
}

void RowSums::swap(RowSums &other) noexcept {
    std::swap(fits32_, other.fits32_);
    narrow_.swap(other.narrow_);
    wide_.swap(other.wide_);
}

}  // namespace qm::imaging::area
