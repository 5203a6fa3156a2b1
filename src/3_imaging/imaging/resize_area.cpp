#include "imaging/resize_area.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#define QM_AREA_X86 1
#include <immintrin.h>
// Compiled for AVX2 whatever the build's flags; called only where the processor has it.
#define QM_AVX2 __attribute__((target("avx2")))
#endif

namespace qm::imaging::area {
namespace {

constexpr int kChannels = 3;  // 24-bit pixels: blue, green, red
constexpr uint32_t kWhole = 262144;
constexpr uint32_t kHalf = 131072;

// ---- The scalar path, the arithmetic as first written -------------------

// The sum of one output sample is held in 64 bits: over a shrink of 64:1 or
// more a 32-bit sum of bright samples would wrap and turn them dark.
inline uint8_t areaOutput(uint64_t sum, uint32_t scale) {
    return static_cast<uint8_t>((sum * scale) >> 40);
}

// Outputs [begin, m) of one row's width pass into `out` (m × 3 bytes).
template <class Sum>
void shrinkRowWith(const uchar *in, int n, int begin, int m, const std::vector<Boundary> &b, uint32_t scale,
                   uchar *out) {
    for (int i = begin; i < m; ++i) {
        // The same sums as visiting every covered sample with its weight;
        // whole samples are added first and weighted once.
        const Boundary &from = b[size_t(i)], &to = b[size_t(i) + 1];
        Sum s0 = kHalf, s1 = kHalf, s2 = kHalf;
        if (from.fraction != kWhole && from.whole < n) {
            const uchar *p = in + from.whole * kChannels;
            const uint32_t w = kWhole - from.fraction;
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
void accumulate(Sum *s, size_t begin, size_t count, const uchar *row, uint32_t weight) {
    for (size_t x = begin; x < count; ++x) s[x] += Sum(row[x]) * weight;
}

template <bool reset, class Sum>
void writeAreaRow(Sum *sums, size_t begin, size_t count, uint32_t scale, uchar *out) {
    for (size_t x = begin; x < count; ++x) {
        out[x] = areaOutput(sums[x], scale);
        if (reset) sums[x] = kHalf;
    }
}

#ifdef QM_AREA_X86
// ---- SSE2, which every x86-64 processor has ----------------------------
//
// SSE2 has no 32-bit multiply, so a sample times a weight of up to 2^18 is
// one pmaddwd of the pair (p, p << 7) with (w & 127, w >> 7).

inline __m128i splitWeight(uint32_t w) {
    return _mm_set1_epi32(int((w & 127) | ((w >> 7) << 16)));
}

inline __m128i pixelWords(const uchar *p) {  // B, G, R and the next byte as 16-bit lanes 0..3
    int32_t v;
    std::memcpy(&v, p, 4);  // the fourth byte is the next pixel's: the row must go on past p + 3
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

// (sum × scale) >> 40, low byte, of four 32-bit sums.
inline __m128i average4(__m128i sums, __m128i scale) {
    const __m128i even = _mm_mul_epu32(sums, scale);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(sums, 32), scale);
    const __m128i oddLanes = _mm_set_epi32(-1, 0, -1, 0);
    const __m128i r = _mm_or_si128(_mm_srli_epi64(even, 40), _mm_and_si128(_mm_srli_epi64(odd, 8), oddLanes));
    return _mm_and_si128(r, _mm_set1_epi32(0xFF));
}

// The same of two 64-bit sums, into 32-bit lanes 0 and 2; the product wraps as the scalar one does.
inline __m128i average2(__m128i sums, __m128i scale) {
    const __m128i low = _mm_mul_epu32(sums, scale);
    const __m128i high = _mm_mul_epu32(_mm_srli_epi64(sums, 32), scale);
    const __m128i product = _mm_add_epi64(low, _mm_slli_epi64(high, 32));
    return _mm_and_si128(_mm_srli_epi64(product, 40), _mm_set1_epi64x(0xFF));
}

inline __m128i packBytes(__m128i a, __m128i b, __m128i c, __m128i d) {  // 16 values 0..255 to bytes
    return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
}

template <bool reset>
void write32Sse2(uint32_t *sums, size_t count, uint32_t scale, uchar *out) {
    const __m128i sc = _mm_set1_epi32(int(scale));
    const __m128i half = _mm_set1_epi32(int(kHalf));
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        auto *s = reinterpret_cast<__m128i *>(sums + x);
        __m128i r[4];
        for (int k = 0; k < 4; ++k) {
            r[k] = average4(_mm_loadu_si128(s + k), sc);
            if (reset) _mm_storeu_si128(s + k, half);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), packBytes(r[0], r[1], r[2], r[3]));
    }
    writeAreaRow<reset>(sums, x, count, scale, out);
}

template <bool reset>
void write64Sse2(uint64_t *sums, size_t count, uint32_t scale, uchar *out) {
    const __m128i sc = _mm_set1_epi32(int(scale));
    const __m128i half = _mm_set1_epi64x(kHalf);
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        auto *s = reinterpret_cast<__m128i *>(sums + x);
        __m128i r[4];
        for (int k = 0; k < 4; ++k) {
            const __m128i a = average2(_mm_loadu_si128(s + 2 * k), sc);
            const __m128i b = average2(_mm_loadu_si128(s + 2 * k + 1), sc);
            r[k] = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
            if (reset) {
                _mm_storeu_si128(s + 2 * k, half);
                _mm_storeu_si128(s + 2 * k + 1, half);
            }
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), packBytes(r[0], r[1], r[2], r[3]));
    }
    writeAreaRow<reset>(sums, x, count, scale, out);
}

// Eight bytes times the weight as 32-bit lanes: products of lanes 0..3 and 4..7.
inline void weigh8(__m128i words, __m128i weight, __m128i &low, __m128i &high) {
    const __m128i shifted = _mm_slli_epi16(words, 7);
    low = _mm_madd_epi16(_mm_unpacklo_epi16(words, shifted), weight);
    high = _mm_madd_epi16(_mm_unpackhi_epi16(words, shifted), weight);
}

// Sixteen bytes of a row times the weight, as four vectors of four 32-bit products.
void weigh16(const uchar *row, __m128i weight, __m128i p[4]) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row));
    const __m128i zero = _mm_setzero_si128();
    weigh8(_mm_unpacklo_epi8(bytes, zero), weight, p[0], p[1]);
    weigh8(_mm_unpackhi_epi8(bytes, zero), weight, p[2], p[3]);
}

void add32Sse2(uint32_t *sums, size_t count, const uchar *row, uint32_t weight) {
    const __m128i w = splitWeight(weight);
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        __m128i p[4];
        weigh16(row + x, w, p);
        auto *s = reinterpret_cast<__m128i *>(sums + x);
        for (int k = 0; k < 4; ++k) _mm_storeu_si128(s + k, _mm_add_epi32(_mm_loadu_si128(s + k), p[k]));
    }
    accumulate(sums, x, count, row, weight);
}

void add64Sse2(uint64_t *sums, size_t count, const uchar *row, uint32_t weight) {
    const __m128i w = splitWeight(weight);
    const __m128i zero = _mm_setzero_si128();
    size_t x = 0;
    for (; x + 16 <= count; x += 16) {
        __m128i p[4];
        weigh16(row + x, w, p);
        auto *s = reinterpret_cast<__m128i *>(sums + x);
        for (int k = 0; k < 4; ++k) {
            _mm_storeu_si128(s + 2 * k, _mm_add_epi64(_mm_loadu_si128(s + 2 * k), _mm_unpacklo_epi32(p[k], zero)));
            _mm_storeu_si128(s + 2 * k + 1,
                             _mm_add_epi64(_mm_loadu_si128(s + 2 * k + 1), _mm_unpackhi_epi32(p[k], zero)));
        }
    }
    accumulate(sums, x, count, row, weight);
}

// One output sample per register, blue, green and red in lanes 0..2 (lane 3
// is the next sample's blue, overwritten when that is stored). The two edge
// pixels are weighed together: pmaddwd of (first, last) with their weights'
// low 9 bits, plus the same with the high bits shifted up.
void sumsSse2(const WidthPass::Span *spans, int count, const uchar *in, uint32_t *sums) {
    const __m128i half = _mm_set1_epi32(int(kHalf));
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < count; ++i) {
        const WidthPass::Span &span = spans[i];
        __m128i whole = zero;
        for (const uchar *p = in + span.first + kChannels, *end = in + span.interiorEnd; p < end; p += kChannels)
            whole = _mm_add_epi16(whole, pixelWords(p));
        const __m128i edges = _mm_unpacklo_epi16(pixelWords(in + span.first), pixelWords(in + span.last));
        const __m128i low = _mm_madd_epi16(edges, _mm_set1_epi32(int(span.lowWeights)));
        const __m128i high = _mm_madd_epi16(edges, _mm_set1_epi32(int(span.highWeights)));
        __m128i s = _mm_add_epi32(_mm_add_epi32(low, _mm_slli_epi32(high, 9)), half);
        s = _mm_add_epi32(s, _mm_slli_epi32(_mm_unpacklo_epi16(whole, zero), 18));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(sums + i * kChannels), s);
    }
}

// ---- AVX2, where the processor has it -----------------------------------

QM_AVX2 inline __m256i average8(__m256i sums, __m256i scale) {
    const __m256i even = _mm256_mul_epu32(sums, scale);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(sums, 32), scale);
    const __m256i r = _mm256_blend_epi32(_mm256_srli_epi64(even, 40), _mm256_srli_epi64(odd, 8), 0xAA);
    return _mm256_and_si256(r, _mm256_set1_epi32(0xFF));
}

template <bool reset>
QM_AVX2 void write32Avx2(uint32_t *sums, size_t count, uint32_t scale, uchar *out) {
    const __m256i sc = _mm256_set1_epi32(int(scale));
    const __m256i half = _mm256_set1_epi32(int(kHalf));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);  // undoes the packs' lane interleave
    size_t x = 0;
    for (; x + 32 <= count; x += 32) {
        auto *s = reinterpret_cast<__m256i *>(sums + x);
        __m256i r[4];
        for (int k = 0; k < 4; ++k) {
            r[k] = average8(_mm256_loadu_si256(s + k), sc);
            if (reset) _mm256_storeu_si256(s + k, half);
        }
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(r[0], r[1]), _mm256_packs_epi32(r[2], r[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), _mm256_permutevar8x32_epi32(bytes, order));
    }
    _mm256_zeroupper();  // the SSE2 tail would otherwise run with the upper halves dirty, slowed on every instruction
    write32Sse2<reset>(sums + x, count - x, scale, out + x);
}

QM_AVX2 void add32Avx2(uint32_t *sums, size_t count, const uchar *row, uint32_t weight) {
    const __m256i w = _mm256_set1_epi32(int(weight));
    size_t x = 0;
    for (; x + 32 <= count; x += 32) {
        auto *s = reinterpret_cast<__m256i *>(sums + x);
        for (int k = 0; k < 4; ++k) {
            const __m256i p = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(row + x + 8 * k)));
            _mm256_storeu_si256(s + k, _mm256_add_epi32(_mm256_loadu_si256(s + k), _mm256_mullo_epi32(p, w)));
        }
    }
    _mm256_zeroupper();
    add32Sse2(sums + x, count - x, row + x, weight);
}

// Eight loads: vpgatherdd took three times as long on the processors tried.
QM_AVX2 inline __m256i gather8(const uchar *in, const int32_t *offsets) {
    auto at = [&](int k) {
        int32_t v;
        std::memcpy(&v, in + offsets[k], 4);
        return v;
    };
    return _mm256_setr_epi32(at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7));
}

// Eight output samples per register, one register per colour: for each
// tap every output's source pixel, times that pixel's weight.
// The averages are placed as bytes 0, 1 and 2 of each lane, then packed
// to 24 bytes.
QM_AVX2 void shrinkAvx2(const int32_t *offsets, const uint32_t *weights, int blocks, int taps, const uchar *in,
                        uint32_t scale, uchar *out) {
    const __m256i half = _mm256_set1_epi32(int(kHalf));
    const __m256i low = _mm256_set1_epi32(0xFF);
    const __m256i sc = _mm256_set1_epi32(int(scale));
    const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    for (int k = 0; k < blocks; ++k, out += 8 * kChannels) {
        __m256i b = half, g = half, r = half;
        for (int t = 0; t < taps; ++t, offsets += 8, weights += 8) {
            const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(weights));
            const __m256i px = gather8(in, offsets);
            b = _mm256_add_epi32(b, _mm256_mullo_epi32(_mm256_and_si256(px, low), w));
            g = _mm256_add_epi32(g, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(px, 8), low), w));
            r = _mm256_add_epi32(r, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(px, 16), low), w));
        }
        // (sum × scale) >> 40 is bits 40..47 of the 64-bit product: shifted
        // so that they land as byte 0, 1 or 2 of the lane.
        const __m256i be = _mm256_mul_epu32(b, sc), bo = _mm256_mul_epu32(_mm256_srli_epi64(b, 32), sc);
        const __m256i ge = _mm256_mul_epu32(g, sc), go = _mm256_mul_epu32(_mm256_srli_epi64(g, 32), sc);
        const __m256i re = _mm256_mul_epu32(r, sc), ro = _mm256_mul_epu32(_mm256_srli_epi64(r, 32), sc);
        const __m256i blue = _mm256_blend_epi32(_mm256_srli_epi64(be, 40), _mm256_srli_epi64(bo, 8), 0xAA);
        const __m256i green = _mm256_blend_epi32(_mm256_srli_epi64(ge, 32), go, 0xAA);
        const __m256i red = _mm256_blend_epi32(_mm256_srli_epi64(re, 24), _mm256_slli_epi64(ro, 8), 0xAA);
        const __m256i pixels = _mm256_or_si256(
            _mm256_or_si256(_mm256_and_si256(blue, low), _mm256_and_si256(green, _mm256_slli_epi32(low, 8))),
            _mm256_and_si256(red, _mm256_slli_epi32(low, 16)));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(pixels, pack), join);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 16), _mm256_extracti128_si256(packed, 1));
    }
}
#endif  // QM_AREA_X86

Path fastestPath() {
#ifdef QM_AREA_X86
    static const Path fastest = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? Path::Avx2 : Path::Sse2;
    }();
    return fastest;
#else
    return Path::Scalar;
#endif
}

std::atomic<Path> &activePath() {
    static std::atomic<Path> path{fastestPath()};
    return path;
}

}  // namespace

bool PathAvailable(Path path) {
    switch (path) {
        case Path::Scalar:
            return true;
        case Path::Sse2:
            return fastestPath() != Path::Scalar;
        case Path::Avx2:
            return fastestPath() == Path::Avx2;
    }
    return false;
}

Path CurrentPath() {
    return activePath().load(std::memory_order_relaxed);
}

void SetPath(Path path) {
    if (PathAvailable(path)) activePath().store(path, std::memory_order_relaxed);
}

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

bool sumsFit32(int n, int m) {
    return (int64_t(n) / m + 2) * 262144 * 255 + 131072 < (int64_t(1) << 32);
}

WidthPass::WidthPass(int n, int m)
    : n_(n),
      m_(m),
      boundaries_(boundaries(n, m)),
      scale_(scaleFor(n, m)),
      fits32_(sumsFit32(n, m)),
      path_(CurrentPath()) {
    if (path_ == Path::Scalar || !fits32_) return;
    // The vector loops read four bytes at a pixel: an output whose pixels
    // reach the row's last one (in a shrink, only the last output) is left
    // to the scalar loop, and so is every output after it.
    while (vectorEnd_ < m_ && boundaries_[size_t(vectorEnd_) + 1].whole <= n_ - 2) ++vectorEnd_;
    if (path_ == Path::Sse2) {
        spans_.resize(size_t(vectorEnd_));
        for (int i = 0; i < vectorEnd_; ++i) {
            const Boundary &from = boundaries_[size_t(i)], &to = boundaries_[size_t(i) + 1];
            const uint32_t first = from.fraction != kWhole ? kWhole - from.fraction : 0;
            const uint32_t last = to.fraction;  // 0 when the output ends on a pixel's edge
            spans_[size_t(i)] = {from.whole * kChannels, to.whole * kChannels, to.whole * kChannels,
                                 (first & 511) | (last & 511) << 16, (first >> 9) | (last >> 9) << 16};
        }
        sums_.resize(size_t(vectorEnd_) * kChannels + 1);  // the last store's fourth lane
        return;
    }
    vectorEnd_ -= vectorEnd_ % 8;
    // Every source pixel an output covers with its weight, as the scalar loop sums them.
    auto forEachCovered = [&](int i, auto visit) {
        const Boundary &from = boundaries_[size_t(i)], &to = boundaries_[size_t(i) + 1];
        int t = 0;
        if (from.fraction != kWhole) visit(t++, from.whole, kWhole - from.fraction);
        for (int j = from.whole + 1; j < to.whole; ++j) visit(t++, j, kWhole);
        if (to.fraction != 0) visit(t++, to.whole, to.fraction);
        return t;
    };
    for (int i = 0; i < vectorEnd_; ++i) taps_ = std::max(taps_, forEachCovered(i, [](int, int, uint32_t) {}));
    // Per block of 8 outputs, tap by tap; a missing tap reads pixel 0 with weight 0.
    offsets_.assign(size_t(vectorEnd_) * size_t(taps_), 0);
    weights_.assign(offsets_.size(), 0);
    for (int i = 0; i < vectorEnd_; ++i)
        forEachCovered(i, [&](int t, int j, uint32_t weight) {
            const size_t at = (size_t(i / 8) * size_t(taps_) + size_t(t)) * 8 + size_t(i % 8);
            offsets_[at] = j * kChannels;
            weights_[at] = weight;
        });
}

void WidthPass::run(const uchar *in, uchar *out) {
    if (!fits32_) {
        shrinkRowWith<uint64_t>(in, n_, 0, m_, boundaries_, scale_, out);
        return;
    }
#ifdef QM_AREA_X86
    if (path_ == Path::Sse2 && vectorEnd_ > 0) {
        sumsSse2(spans_.data(), vectorEnd_, in, sums_.data());
        write32Sse2<false>(sums_.data(), size_t(vectorEnd_) * kChannels, scale_, out);
    } else if (path_ == Path::Avx2 && vectorEnd_ > 0) {
        shrinkAvx2(offsets_.data(), weights_.data(), vectorEnd_ / 8, taps_, in, scale_, out);
    }
#endif
    shrinkRowWith<uint32_t>(in, n_, vectorEnd_, m_, boundaries_, scale_, out);
}

RowSums::RowSums(size_t count, bool fits32) : fits32_(fits32), path_(CurrentPath()) {
    if (fits32)
        narrow_.assign(count, kHalf);
    else
        wide_.assign(count, kHalf);
}

void RowSums::add(const uchar *row, uint32_t weight) {
#ifdef QM_AREA_X86
    if (path_ == Path::Avx2 && fits32_) return add32Avx2(narrow_.data(), narrow_.size(), row, weight);
    if (path_ != Path::Scalar)
        return fits32_ ? add32Sse2(narrow_.data(), narrow_.size(), row, weight)
                       : add64Sse2(wide_.data(), wide_.size(), row, weight);
#endif
    if (fits32_)
        accumulate(narrow_.data(), 0, narrow_.size(), row, weight);
    else
        accumulate(wide_.data(), 0, wide_.size(), row, weight);
}

void RowSums::writeAndReset(uint32_t scale, uchar *out) {
#ifdef QM_AREA_X86
    if (path_ == Path::Avx2 && fits32_) return write32Avx2<true>(narrow_.data(), narrow_.size(), scale, out);
    if (path_ != Path::Scalar)
        return fits32_ ? write32Sse2<true>(narrow_.data(), narrow_.size(), scale, out)
                       : write64Sse2<true>(wide_.data(), wide_.size(), scale, out);
#endif
    if (fits32_)
        writeAreaRow<true>(narrow_.data(), 0, narrow_.size(), scale, out);
    else
        writeAreaRow<true>(wide_.data(), 0, wide_.size(), scale, out);
}

void RowSums::swap(RowSums &other) noexcept {
    std::swap(fits32_, other.fits32_);
    std::swap(path_, other.path_);
    narrow_.swap(other.narrow_);
    wide_.swap(other.wide_);
}

}  // namespace qm::imaging::area
