#pragma once
// PNG through libpng's simplified reader: 24-bit B,G,R, or 32-bit with alpha.

#include "imaging/codecs/decoded.h"

#include <QByteArray>

namespace qm::imaging {

bool DecodePng(const QByteArray &bytes, Decoded &out, QString *error = nullptr);

}  // namespace qm::imaging
