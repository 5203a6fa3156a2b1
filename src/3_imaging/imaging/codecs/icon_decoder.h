#pragma once
// Icons and cursors (.ico, .cur) and animated cursors (.ani, first frame):
// the entry closest to 32 × 32 with the most colours, as 32-bit ARGB.

#include "imaging/codecs/decoded.h"

#include <QByteArray>

namespace qm::imaging {

bool DecodeIcon(const QByteArray &bytes, Decoded &out, QString *error = nullptr);
bool DecodeAniCursor(const QByteArray &bytes, Decoded &out, QString *error = nullptr);

}  // namespace qm::imaging
