/*
 * Decodes a picture file either with the built-in decoders or through the plug-in callback.
 * LoadFileToBitmap() picks the route by the file's format, while DecodeByContent() ignores the
 * name and goes by the leading bytes. Decoders fill a Decoded, which take() copies to the caller's
 * bitmap and depth only after success.
 */
#include "imaging/zek_img_load.h"

#include "base/embedded_pictures.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/codecs/gif_decoder.h"
#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/jpeg_metadata.h"
#include "imaging/codecs/picture_file.h"
#include "imaging/codecs/png_decoder.h"
#include "imaging/codecs/tiff_decoder.h"
#include "imaging/modules/optional_modules.h"

#include <QFile>

namespace qm::imaging {
namespace {

bool take(const Decoded &decoded, QImage &bitmap, int &bitsPerPixel) {
    bitmap = decoded.image;
    bitsPerPixel = decoded.bitsPerPixel;
    return true;
}

// Upright by the Exif orientation.
bool decodeJpegBytes(const QByteArray &bytes, Decoded &out) {
    return DecodeJpeg(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size(), 1, true, out) &&
           StandUpright(out.image, JpegOrientation(bytes));
}

}  // namespace

ContentResult DecodeByContent(const QByteArray &bytes, QImage &bitmap, int &bitsPerPixel, QString *error,
                              PictureRowSink *rows) {
    Decoded decoded;
    bool ok = false;
    // The first matching signature wins, and the ImageMagick test sees only what the others passed
    // over. Only TIFF and PNG are handed the row sink.
    if (IsTiff(bytes))
        ok = DecodeTiff(bytes, decoded, error, rows);
    else if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        ok = DecodePng(bytes, decoded, error, rows);
    else if (bytes.startsWith("\xFF\xD8\xFF"))
        ok = decodeJpegBytes(bytes, decoded);
    else if (bytes.startsWith("GIF8"))
        ok = DecodeGif(bytes, decoded, error);
    else if (bytes.startsWith("BM"))
        ok = DecodeBmp(bytes, decoded, error);
    else if (const char *format = MagickFormatOf(bytes))
        ok = DecodeWithMagick(bytes, format, decoded, error);
    else
        return ContentResult::Unrecognized;
    return ok && take(decoded, bitmap, bitsPerPixel) ? ContentResult::Decoded : ContentResult::Failed;
}

TZekImgLoad::TZekImgLoad() = default;

bool TZekImgLoad::CanLoadFile(const QString &fileName) {
    // BMP and JPEG are the loader's own, whatever a plug-in declares.
    const FileFormat format = FormatOf(fileName);
    // Answering false here leaves these two to the caller even when the plug-in list names their
    // extensions.
    if (format == FileFormat::Bitmap || format == FileFormat::Jpeg) return false;
    return HasRole(fileName, kLoaderHook) || exts_->reads(LowerExtension(fileName));
}

bool TZekImgLoad::preferred(const QString &ext) const {
    return exts_->prefers(ext);
}

bool TZekImgLoad::trySusie(const QString &fileName, QImage &bitmap, int &bitsPerPixel) const {
    if (!susieDecode_ || !susieDecode_(fileName, bitmap) || bitmap.isNull()) return false;
    // The depth is that of the image the plug-in delivered, which may differ from the depth stored
    // in the file.
    bitsPerPixel = bitmap.depth();
    return true;
}

bool TZekImgLoad::LoadFileToBitmap(const QString &fileName, QImage &bitmap, int &bitsPerPixel, PictureRowSink *rows) {
    const QString ext = LowerExtension(fileName);
    QByteArray bytes;
    Decoded decoded;
    switch (FormatOf(fileName)) {
        case FileFormat::Album: {
            // A file holding its picture inside (an album's cover) through the reader its format registered.
            const EmbeddedPictureReader reader = EmbeddedPictureReaderFor(FileFormat::Album);
            if (!reader || !reader(fileName, bytes, nullptr)) return false;
            if (bytes.isEmpty()) return true;  // no picture: an empty bitmap
            return decodeJpegBytes(bytes, decoded) && take(decoded, bitmap, bitsPerPixel);
        }
        case FileFormat::Gif:
            return ReadPictureFile(fileName, bytes) && DecodeGif(bytes, decoded) && take(decoded, bitmap, bitsPerPixel);
        case FileFormat::Png:
            // A plug-in goes first only for an extension it is preferred for, and its failure
            // falls back to the built-in decoder. Without that preference a failed PNG decode is
            // final.
            if (preferred(ext) && trySusie(fileName, bitmap, bitsPerPixel)) return true;
            return ReadPictureFile(fileName, bytes) && DecodePng(bytes, decoded, nullptr, rows) &&
                   take(decoded, bitmap, bitsPerPixel);
        case FileFormat::Tiff:
        case FileFormat::Photoshop:
        case FileFormat::PhotoCd:
            if (preferred(ext) && trySusie(fileName, bitmap, bitsPerPixel)) return true;
            if (!ReadPictureFile(fileName, bytes)) return false;
            // A plug-in that failed just before may have left something in bitmap. Unrecognized
            // counts as success below and does not touch bitmap, so it has to be emptied first.
            bitmap = QImage();
            // No format accepting the content leaves the bitmap empty; a format
            // that accepts it but cannot decode it is a failure.
            return DecodeByContent(bytes, bitmap, bitsPerPixel, nullptr, rows) != ContentResult::Failed;
        default:
            break;
    }
    // Formats without a case of their own, Bitmap and Jpeg included, can load here only through a
    // plug-in.
    return trySusie(fileName, bitmap, bitsPerPixel);
}

}  // namespace qm::imaging
