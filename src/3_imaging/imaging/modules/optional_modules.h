#pragma once
// Decoders that live in modules loaded on first use: pictures ImageMagick
// reads by content (Photoshop, Photo CD and more) and frames of videos.

#include "imaging/codecs/decoded.h"

#include <QString>

namespace qm::imaging {

// False with a message when the module is missing or the bytes do not
// decode as `format` ("PSD", "PCD").
bool DecodeWithMagick(const QByteArray &bytes, const char *format, Decoded &out, QString *error = nullptr);
// The frame at `percent` of the video's length.
bool DecodeVideoFrame(const QString &fileName, int percent, Decoded &out, QString *error = nullptr);

// "PSD" or "PCD" when the bytes are a Photoshop or Photo CD picture, else nullptr.
const char *MagickFormatOf(const QByteArray &bytes);

}  // namespace qm::imaging
