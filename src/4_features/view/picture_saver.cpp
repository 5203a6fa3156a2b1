/*
 * Encodes a picture fully in memory in the format its path calls for, then passes the bytes to the
 * atomic file writer. Unsupported types and failed encodings return before the writer is called,
 * so the target stays untouched. The error text is optional.
 */
#include "view/picture_saver.h"

#include "base/atomic_file_writer.h"
#include "base/file_kinds.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_encoder.h"
#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/pixels/bitmap.h"

#include <QBuffer>

namespace qm::view {
namespace {

QByteArray encodeWithQt(const QImage &picture, const char *format, int quality) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Failure becomes an empty array, which SaveImage reports as an encoding error.
    return picture.save(&buffer, format, quality) ? bytes : QByteArray();
}

}  // namespace

bool IsJpegSaveName(const QString &path) {
    return HasRole(path, kSavable) && IsJpegFile(path);
}

SaveResult SaveImage(const QImage &picture, int bitsPerPixel, const QString &path, QString *error,
                     const QByteArray &sourceJpeg) {
    QByteArray bytes;
    // A path without the savable role is treated as Unknown, even if its format is otherwise
    // recognised.
    switch (HasRole(path, kSavable) ? FormatOf(path) : FileFormat::Unknown) {
        case FileFormat::Bitmap: {
            // Only an indexed picture uses bitsPerPixel, rounded up to a depth of 1, 4 or 8: 2 is
            // written as 4. Others are written as 32 or 24 by their own format.
            const bool indexed = picture.format() == QImage::Format_Indexed8 && bitsPerPixel <= 8;
            bytes = imaging::EncodeBmp(picture, indexed ? (bitsPerPixel <= 1   ? 1
                                                           : bitsPerPixel <= 4 ? 4
                                                                               : 8)
                                                        : (imaging::is32(picture) ? 32 : 24));
            break;
        }
        case FileFormat::Jpeg:
            bytes = imaging::CarryJpegMetadata(sourceJpeg, imaging::EncodeJpeg(picture));
            break;
        case FileFormat::Gif:
            bytes = imaging::EncodeGif(picture);
            break;
        case FileFormat::Png:
            bytes = encodeWithQt(picture, "PNG", -1);
            break;
        default:
            if (error) *error = QString::fromUtf16(kUnknownSaveTypeMessage);
            return SaveResult::UnknownExtension;
    }
    // Checked for all formats together; callers get WriteFailed here too, and only the text tells
    // it from a disk error.
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("the picture could not be encoded");
        return SaveResult::WriteFailed;
    }
    return WriteFileAtomically(path, bytes, error) ? SaveResult::Saved : SaveResult::WriteFailed;
}

}  // namespace qm::view
