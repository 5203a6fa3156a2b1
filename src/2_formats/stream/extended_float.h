#pragma once
// The 80-bit extended-precision number of stream tag 5, little-endian:
// 64-bit significand with explicit integer bit, 15-bit exponent (bias 16383), sign.

#include <array>
#include <cstdint>

namespace qm::stream {

std::array<uint8_t, 10> doubleToExtended(double value);
double extendedToDouble(const uint8_t bytes[10]);

}  // namespace qm::stream
