#include "view/picture_saver.h"

#include "imaging/pixels/bitmap.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_encoder.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "base/file_types.h"
#include "base/atomic_file_writer.h"

#include <QBuffer>

namespace qm::view {
namespace {

QByteArray encodeWithQt(const QImage &picture, const char *format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, format, quality) ? bytes : QByteArray();
}

}  // namespace

bool IsJpegSaveName(const QString &path) {
    const QString ext = LowerExtension(path);
    return ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg") || ext == QLatin1String(".jpe");
}

SaveResult SaveImage(const QImage &picture, int bitsPerPixel, const QString &path, QString *error,
                     const QByteArray &sourceJpeg) {
    const QString ext = LowerExtension(path);
    QByteArray bytes;
    if (ext == QLatin1String(".bmp")) {
        const bool indexed = picture.format() == QImage::Format_Indexed8 && bitsPerPixel <= 8;
        bytes = imaging::EncodeBmp(picture, indexed ? (bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : 8)
                                                    : (imaging::is32(picture) ? 32 : 24));
    } else if (IsJpegSaveName(path)) {
        bytes = imaging::CarryJpegMetadata(sourceJpeg, imaging::EncodeJpeg(picture));
    } else if (ext == QLatin1String(".gif")) {
        bytes = imaging::EncodeGif(picture);
    } else if (ext == QLatin1String(".png")) {
        bytes = encodeWithQt(picture, "PNG", -1);
    } else {
        if (error) *error = QString::fromUtf16(kUnknownSaveTypeMessage);
        return SaveResult::UnknownExtension;
    }
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("the picture could not be encoded");
        return SaveResult::WriteFailed;
    }
    return WriteFileAtomically(path, bytes, error) ? SaveResult::Saved : SaveResult::WriteFailed;
}

}  // namespace qm::view
