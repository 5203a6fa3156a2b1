#pragma once
// The facts the picture-information dialog shows, as texts.

#include <QDateTime>
#include <QSize>
#include <QString>

#include <cstdint>

namespace qm::dialogs {

// What the loader found in a picture file, as the image view loaded it.
struct PictureFacts {
    QSize size;
    int bitsPerPixel = 24;
    bool bitmapFile = false;  // a BMP: its size is its uncompressed size
};

// The size of the picture as an uncompressed BMP file at its depth: the 54-byte headers, the palette
// (4 × 2^bits bytes for 8 bits or fewer) and the rows padded to 4 bytes.
int64_t UncompressedBmpBytes(QSize size, int bitsPerPixel);

QString FormatNameFor(const QString &fileName);  // "JPEG フォーマット" …; empty for others
QString DepthName(int bitsPerPixel);             // "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)" …; empty for others
// "無圧縮" for a BMP file, else uncompressed / file size to three decimals (halves away from zero) + " ％".
QString CompressionRatioText(int64_t uncompressedBytes, int64_t fileBytes, bool bitmapFile);
// "YYYY年MM月DD日(aaa) HH:NN:SS" in local time at the two-second resolution of file dates.
QString FileDateText(const QDateTime &when);

}  // namespace qm::dialogs
