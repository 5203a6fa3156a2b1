/*
 * Converts between double and the ten-byte extended format by splitting a number into sign,
 * exponent and significand and putting these together again.
 */
#include "stream/extended_float.h"

#include <cmath>
#include <limits>

namespace qm::stream {

std::array<uint8_t, 10> doubleToExtended(double value) {
    std::array<uint8_t, 10> out{};
    const bool negative = std::signbit(value);
    uint16_t exponent = 0;
    uint64_t significand = 0;
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        significand = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        significand = 0x8000000000000000ull;
    } else if (value != 0.0) {
        int e = 0;
        const double fraction = std::frexp(std::fabs(value), &e);  // [0.5, 1)
        significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
        // frexp's fraction is half the usual 1.x form, so the biased exponent is e - 1 + 16383.
        // For 1.0, fraction is 0.5 and e is 1: exponent 16383, significand 0x8000000000000000.
        exponent = static_cast<uint16_t>(e + 16382);
    }
    for (int i = 0; i < 8; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(significand >> (8 * i));
    const uint16_t top = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
    out[8] = static_cast<uint8_t>(top & 0xFF);
    out[9] = static_cast<uint8_t>(top >> 8);
    return out;
}

double extendedToDouble(const uint8_t bytes[10]) {
    uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
    const uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
    const bool negative = (top & 0x8000) != 0;
    const int exponent = top & 0x7FFF;
    double value;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit; only the bits below it tell a NaN from
        // infinity.
        value = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::quiet_NaN();
    } else {
        // The significand is taken as a whole number, hence the extra 63: for 1.0 it is 2^63,
        // scaled by 2^-63.
        value = std::ldexp(static_cast<double>(significand), exponent - 16383 - 63);
    }
    return negative ? -value : value;
}

}  // namespace qm::stream
