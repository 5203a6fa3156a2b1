#pragma once
// The area-average shrink's arithmetic, shared by ResizeBitmap and
// RowStreamShrinker: fixed-point sums of 24-bit samples, 2^18 to a whole
// source sample, output = (sum × scale) >> 40.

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

// The width pass of one row of 24-bit pixels, n → m samples (m ≤ n),
// prepared once for all the rows of a picture.
class WidthPass {
public:
    WidthPass(int n, int m);
    void run(const uchar *in, uchar *out) const;  // n × 3 bytes in, m × 3 bytes out

private:
    int n_, m_;
    std::vector<Boundary> boundaries_;
    uint32_t scale_;
    bool fits32_;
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
    std::vector<uint32_t> narrow_;  // while the sums cannot wrap
    std::vector<uint64_t> wide_;
};

}  // namespace qm::imaging::area
