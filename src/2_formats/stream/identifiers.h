#pragma once
// Identifiers that streams use for colours (TColor) and font character sets.

#include <QByteArrayView>
#include <cstdint>
#include <optional>

namespace qm::stream {

// Colour values are 0x00BBGGRR; system colours are 0xFF000000 + index (negative).
std::optional<int32_t> colorFromIdentifier(QByteArrayView identifier);  // case-insensitive
const char *colorIdentifier(int32_t color);                             // nullptr: none

std::optional<int32_t> charsetFromIdentifier(QByteArrayView identifier);
const char *charsetIdentifier(int32_t charset);

}  // namespace qm::stream
