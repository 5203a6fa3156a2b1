#pragma once
// What a JPEG carries besides its pixels: the Exif orientation that says how
// the stored picture is to be turned to stand upright, and the Exif, XMP and
// ICC segments that a saved copy keeps.

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qm::imaging {

// The Exif orientation tag, 1 … 8 (1: stored upright), stored as a SHORT, LONG
// or SLONG in the block's byte order. A missing, damaged or
// out-of-range tag, or bytes that are not a JPEG, give 1.
int JpegOrientation(const uchar *data, qint64 size);
int JpegOrientation(const QByteArray &bytes);

// The TIFF block of the first Exif APP1 segment (after "Exif\0\0") of a JPEG
// held in memory (its first bytes are enough); empty when there is none.
QByteArray JpegExifBlock(const uchar *data, qsizetype size);

// Orientations 5 … 8 turn the picture by a quarter: width and height trade places.
inline bool OrientationSwapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}
inline QSize OrientedSize(QSize stored, int orientation) {
    return OrientationSwapsAxes(orientation) ? stored.transposed() : stored;
}

// The stored picture turned and mirrored upright; the same picture for 1 or an unknown value.
QImage ApplyOrientation(const QImage &stored, int orientation);

// Turns `picture` upright within the decoding memory budget (the turned copy
// is charged); false when the budget refuses it. Nothing to do for 1.
bool StandUpright(QImage &picture, int orientation);

// A whole JPEG held in memory, decoded and turned upright (album pictures).
QImage DecodeJpegUpright(const QByteArray &bytes);

// `encoded` (a JPEG just written) with the Exif, XMP and ICC segments of
// `source` inserted after its start. The Exif orientation becomes 1 (the
// pixels are stored upright) and the Exif thumbnail is dropped (it showed
// the picture before its edits). `encoded` unchanged when `source` is not a
// JPEG or holds none of them.
QByteArray CarryJpegMetadata(const QByteArray &source, const QByteArray &encoded);

}  // namespace qm::imaging
