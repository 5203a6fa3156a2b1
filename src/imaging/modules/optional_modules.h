#pragma once
// Decoders that live in modules loaded on first use: pictures ImageMagick
// reads by content (Photoshop, Photo CD and more) and frames of videos.

#include "imaging/codecs/decoded.h"

#include <QString>

namespace qm::imaging {

// False with a message when the module is missing or the file does not decode.
bool DecodeWithMagick(const QString &fileName, Decoded &out, QString *error = nullptr);
// The frame at `percent` of the video's length.
bool DecodeVideoFrame(const QString &fileName, int percent, Decoded &out, QString *error = nullptr);

// True when ImageMagick is likely to read these bytes (Photoshop, Photo CD).
bool LooksLikeMagickFormat(const QByteArray &head);

}  // namespace qm::imaging
