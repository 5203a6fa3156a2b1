#pragma once
// Writing a picture as a baseline colour JPEG (quality 90 unless told):
// saved pictures, album data, thumbnails and the thumbnail cache.

#include <QByteArray>
#include <QImage>

namespace qm::imaging {

// Empty on failure. Grey and indexed pictures are written in colour.
QByteArray EncodeJpeg(const QImage &image, int quality = 90);

}  // namespace qm::imaging
