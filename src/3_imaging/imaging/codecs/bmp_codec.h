#pragma once
// Windows bitmaps: a reader that keeps the file's depth (1, 4, 8, 16, 24,
// 32 bits; uncompressed, RLE4, RLE8, bit fields; bottom-up and top-down;
// OS/2 and Windows headers) and a writer of 1/4/8/24/32-bit files.

#include "imaging/codecs/decoded.h"

#include <QByteArray>

namespace qm::imaging {

// ≤ 8 bits give Format_Indexed8 with the file's palette, 16 and 32 bits
// Format_RGB32 (ARGB32 when the file has an alpha mask), 24 bits
// Format_BGR888. False with a message for anything malformed.
bool DecodeBmp(const QByteArray &bytes, Decoded &out, QString *error = nullptr);

// A BMP file of `bitsPerPixel` (1, 4 or 8 for indexed pictures, else 24 or 32).
QByteArray EncodeBmp(const QImage &image, int bitsPerPixel);

}  // namespace qm::imaging
