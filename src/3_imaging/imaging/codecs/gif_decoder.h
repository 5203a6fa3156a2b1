#pragma once
// The still picture of a GIF (its first frame on the logical screen) through
// giflib, as an 8-bit indexed picture.

#include "imaging/codecs/decoded.h"

#include <QByteArray>

namespace qm::imaging {

bool DecodeGif(const QByteArray &bytes, Decoded &out, QString *error = nullptr);

}  // namespace qm::imaging
