#pragma once
// Writing a picture as a still GIF through giflib, its colours reduced by
// giflib's quantiser (an indexed picture of up to 256 colours keeps its palette).

#include <QByteArray>
#include <QImage>

namespace qm::imaging {

// Empty on failure.
QByteArray EncodeGif(const QImage &image);

}  // namespace qm::imaging
