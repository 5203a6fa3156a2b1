#include "imaging/codecs/jpeg_encoder.h"

#include <QBuffer>

namespace qm::imaging {

QByteArray EncodeJpeg(const QImage &image, int quality) {
    if (image.isNull()) return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's writer keeps grey pictures grey; three channels keep every JPEG in colour.
    const QImage colour =
        image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    return colour.save(&buffer, "JPEG", quality) ? bytes : QByteArray();
}

}  // namespace qm::imaging
