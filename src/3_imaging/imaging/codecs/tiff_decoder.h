#pragma once
// TIFF through libtiff: the first page as 32-bit pixels.

#include "imaging/codecs/decoded.h"
#include "imaging/codecs/row_sink.h"

#include <QByteArray>

namespace qm::imaging {

bool IsTiff(const QByteArray &bytes);
// Given `rows`, a picture whose rows it accepts goes there a few rows at a
// time and `out` keeps no picture.
bool DecodeTiff(const QByteArray &bytes, Decoded &out, QString *error = nullptr, PictureRowSink *rows = nullptr);

}  // namespace qm::imaging
