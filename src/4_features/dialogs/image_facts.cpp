/*
 * Computes and words the values of the picture-information dialog. The functions keep no state;
 * the size from UncompressedBmpBytes is of the kind CompressionRatioText compares with the file's
 * size. Values without a known text give an empty string.
 */
#include "dialogs/image_facts.h"

#include "base/file_kinds.h"

#include <cmath>

namespace qm::dialogs {

int64_t UncompressedBmpBytes(QSize size, int bitsPerPixel) {
    const int64_t palette = bitsPerPixel >= 1 && bitsPerPixel <= 8 ? int64_t(4) << bitsPerPixel : 0;
    // Bits are rounded up to whole 32-bit units: 101 pixels at 24 bits are 2424 bits, so 76 units
    // or 304 bytes. The 64-bit casts keep large pictures from overflowing.
    const int64_t stride = (int64_t(bitsPerPixel) * size.width() + 31) / 32 * 4;
    return 14 + 40 + palette + stride * size.height();
}

QString FormatNameFor(const QString &fileName) {
    const FileKind *kind = FindFileKind(fileName);
    return kind && kind->formatName ? QString::fromUtf16(kind->formatName) : QString();
}

QString DepthName(int bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1:
            return QStringLiteral("モノクロカラー(1bit)");
        case 4:
            return QStringLiteral("１６色(4bit)");
        case 8:
            return QStringLiteral("２５６色(8bit)");
        case 16:
            return QStringLiteral("Ｈｉｇｈ Ｃｏｌｏｒ (16bit)");
        case 24:
            return QStringLiteral("Ｔｒｕｅ Ｃｏｌｏｒ (24bit)");
        case 32:
            return QStringLiteral("最高画質 Ｔｒｕｅ Ｃｏｌｏｒ (32bit)");
        default:
            return {};
    }
}

QString CompressionRatioText(int64_t uncompressedBytes, int64_t fileBytes, bool bitmapFile) {
    if (bitmapFile) return QStringLiteral("無圧縮");
    // Also keeps the division below from dividing by zero.
    if (fileBytes <= 0) return {};
    // Thousandths, rounded half away from zero, in exact integers.
    const int64_t thousandths = (uncompressedBytes * 2000 / fileBytes + 1) / 2;
    // 1000 over 300 bytes gives 6666, then 3333 thousandths, shown as 3.333.
    QString text = QString::number(thousandths / 1000);
    // Padding keeps inner zeros: 2050 gives "050", trimmed to "05" for 2.05, while 2000 loses its
    // whole fraction and the point.
    QString fraction = QStringLiteral("%1").arg(thousandths % 1000, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
    return text + QStringLiteral(" ％");
}

QString FileDateText(const QDateTime &when) {
    static const char16_t *const days[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};
    QDateTime local = when.toLocalTime();
    local = local.addSecs(-(local.time().second() % 2));  // file dates count in two-second steps
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the - 1.
    return local.toString(QStringLiteral("yyyy年MM月dd日(")) + QString::fromUtf16(days[local.date().dayOfWeek() - 1]) +
           local.toString(QStringLiteral(") HH:mm:ss"));
}

}  // namespace qm::dialogs
