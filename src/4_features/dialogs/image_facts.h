#pragma once
// The facts the picture-information dialog shows, as texts.

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace qm::dialogs {

QString FormatNameFor(const QString &fileName);  // "JPEG フォーマット" …; empty for others
QString DepthName(int bitsPerPixel);             // "Ｔｒｕｅ Ｃｏｌｏｒ (24bit)" …; empty for others
// "無圧縮" for a BMP file, else uncompressed / file size to three decimals (halves away from zero) + " ％".
QString CompressionRatioText(int64_t uncompressedBytes, int64_t fileBytes, bool bitmapFile);
// "YYYY年MM月DD日(aaa) HH:NN:SS" in local time at the two-second resolution of file dates.
QString FileDateText(const QDateTime &when);

}  // namespace qm::dialogs
