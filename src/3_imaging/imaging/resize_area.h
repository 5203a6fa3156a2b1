#pragma once
// The area-average shrink's arithmetic, shared by ResizeBitmap and
// RowStreamShrinker: fixed-point sums of 24-bit samples, 2^18 to a whole
// source sample, output = (sum × scale) >> 40. The loops run on the scalar
// path or, on x86-64, in SSE2 or AVX2; every path gives the same bytes.
// (The width pass of a shrink past 62:1, summed in 64 bits, stays scalar.)

#include <QtGlobal>

#include <cstdint>
#include <vector>

namespace qm::imaging::area {

// A boundary between output samples in source units: whole part and 18-bit fraction.
struct Boundary {
    int whole;
    uint32_t fraction;
};

std::vector<Boundary> boundaries(int n, int m);
uint32_t scaleFor(int n, int m);

// Whether a 32-bit sum holds every area sum of an n → m shrink (the
// arithmetic as first written); wider shrinks sum in 64 bits.
bool sumsFit32(int n, int m);

enum class Path { Scalar, Sse2, Avx2 };

bool PathAvailable(Path path);
// The path passes and row sums made from now on take: the fastest the
// processor has, unless a test or benchmark chose another.
Path CurrentPath();
void SetPath(Path path);  // an unavailable path is ignored

// The width pass of one row of 24-bit pixels, n → m samples (m ≤ n),
// prepared once for all the rows of a picture.
class WidthPass {
public:
    WidthPass(int n, int m);
    void run(const uchar *in, uchar *out);  // n × 3 bytes in, m × 3 bytes out

    // One output sample's source pixels as byte offsets: the first (partly
    // covered), those whole between, and the last partly covered one; the
    // edge weights as 9-bit halves, first in the low word.
    struct Span {
        int32_t first, interiorEnd, last;
        uint32_t lowWeights, highWeights;
    };

private:
    int n_, m_;
    std::vector<Boundary> boundaries_;
    uint32_t scale_;
    bool fits32_;
    Path path_;
    // Outputs [0, vectorEnd_) take the vector path: their pixels can be read
    // four bytes at a time within the row. The rest take the scalar path.
    int vectorEnd_ = 0;
    std::vector<Span> spans_;        // SSE2: per output
    std::vector<uint32_t> sums_;     // SSE2: a row's sums before averaging
    int taps_ = 0;                   // AVX2: the most source pixels one output covers
    std::vector<int32_t> offsets_;   // AVX2: per block of 8 outputs, per tap, the pixel of each output
    std::vector<uint32_t> weights_;  // AVX2: ... and its weight (0 past an output's last pixel)
};

// The sums of one output row of the height pass, each starting at half a
// unit so that the output rounds.
class RowSums {
public:
    RowSums(size_t count, bool fits32);
    void add(const uchar *row, uint32_t weight);     // += weight × row
    void writeAndReset(uint32_t scale, uchar *out);  // the averaged row, then the sums start again
    void swap(RowSums &other) noexcept;

private:
    bool fits32_;
    Path path_;
    std::vector<uint32_t> narrow_;  // while the sums cannot wrap
    std::vector<uint64_t> wide_;
};

}  // namespace qm::imaging::area
