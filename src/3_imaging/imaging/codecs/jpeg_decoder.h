#pragma once
// JPEG through libjpeg-turbo: the header alone, or the pixels at a DCT
// scale of 1/1, 1/2, 1/4 or 1/8, as 24-bit B,G,R.

#include "imaging/codecs/decoded.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace qm::imaging {

struct JpegHeader {
    QSize size;  // full size
};

// False when the bytes do not start a readable JPEG.
bool ReadJpegHeader(const uchar *data, qint64 size, JpegHeader &header);

// Where decoded rows go: a whole picture, or a shrinker that keeps a few rows.
class JpegRowSink {
public:
    virtual ~JpegRowSink() = default;
    // The decoded size; false stops the decoding (no memory).
    virtual bool start(int width, int height) = 0;
    // Room for row y (width × 3 bytes B,G,R), filled by the decoder.
    virtual uchar *row(int y) = 0;
    virtual void rowDone(int y) { Q_UNUSED(y); }
};

bool DecodeJpegRows(const uchar *data, qint64 size, int denominator, bool fastDct, JpegRowSink &sink,
                    QString *error = nullptr);

// Decodes at 1/denominator (1, 2, 4 or 8); `fastDct` chooses the fast
// integer transform. False on any decoding error.
bool DecodeJpeg(const uchar *data, qint64 size, int denominator, bool fastDct, Decoded &out, QString *error = nullptr);

// A whole JPEG held in memory (album pictures, thumbnails, cache entries):
// full size, fast transform; null when it does not decode.
QImage DecodeJpegBytes(const QByteArray &bytes);

// The DCT reduction that still covers the box: the largest of 8, 4, 2 whose
// reduced size is at least the box in both directions, else 1.
int JpegScaleFor(QSize full, QSize box);

}  // namespace qm::imaging
