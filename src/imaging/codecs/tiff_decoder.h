#pragma once
// TIFF through libtiff: the first page as 32-bit pixels.

#include "imaging/codecs/decoded.h"

#include <QByteArray>

namespace qm::imaging {

bool IsTiff(const QByteArray &bytes);
bool DecodeTiff(const QByteArray &bytes, Decoded &out, QString *error = nullptr);

}  // namespace qm::imaging
