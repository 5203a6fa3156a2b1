#pragma once
// Picture dimensions read from the stored bytes' headers alone (JPEG frame
// header, BMP info header), without decoding pixels.

#include <QByteArray>
#include <QSize>

namespace qm::stream {

// Invalid QSize when the header cannot be read.
QSize jpegSize(const QByteArray &bytes);
QSize bmpSize(const QByteArray &bytes);

}  // namespace qm::stream
