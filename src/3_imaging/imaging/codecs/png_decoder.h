#pragma once
// PNG through libpng's simplified reader: 24-bit B,G,R, or 32-bit with alpha.

#include "imaging/codecs/decoded.h"
#include "imaging/codecs/row_sink.h"

#include <QByteArray>

namespace qm::imaging {

// Given `rows`, a non-interlaced picture whose rows it accepts goes there
// row by row and `out` keeps no picture.
bool DecodePng(const QByteArray &bytes, Decoded &out, QString *error = nullptr, PictureRowSink *rows = nullptr);

}  // namespace qm::imaging
