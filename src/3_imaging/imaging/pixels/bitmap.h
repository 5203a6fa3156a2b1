#pragma once
// Bitmaps are QImages. The pixel formats the imaging code works in:
// 24-bit pixels are bytes B,G,R (QImage::Format_BGR888) and 32-bit pixels
// bytes B,G,R,X (QImage::Format_RGB32 / ARGB32 on little-endian hosts).
// Colours are packed 0x00BBGGRR values (red in the low byte), system
// colours negative.

#include <QColor>
#include <QImage>

#include <cstdint>

namespace qm::imaging {

inline constexpr QImage::Format kFormat24 = QImage::Format_BGR888;
inline constexpr QImage::Format kFormat32 = QImage::Format_RGB32;

inline bool is24(const QImage &image) {
    return image.format() == kFormat24;
}
inline bool is32(const QImage &image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// A new image whose pixel memory, when large, is backed by huge pages:
// filling a 24-megapixel picture then costs dozens of page faults instead
// of tens of thousands. A null image when the memory cannot be had.
QImage AllocateImage(int width, int height, QImage::Format format);

// A copy (or the image itself, shared) in the 24-bit or 32-bit format.
QImage to24(const QImage &image);
QImage to32(const QImage &image);

// A picture with transparent pixels composed over `background`, as a
// 24-bit picture; a picture without alpha is returned as it is.
QImage FlattenOver(const QImage &image, const QColor &background);

// A colour value as red, green and blue; system colours map to the
// desktop palette's colours.
QColor colorFromTColor(int32_t color);
int32_t tcolorFromColor(const QColor &color);

// The 32-bit blend of comment boxes, text backgrounds and hover effects:
// (a × over + (256 − a) × under) >> 8 per byte, a in 0 … 255.
inline uint8_t blendByte(uint8_t over, uint8_t under, int a) {
    return static_cast<uint8_t>((a * over + (256 - a) * under) >> 8);
}

}  // namespace qm::imaging
