/*
 * Collects the texts of the explorer's Exif page from a picture file or from a bare Exif block.
 * Both entry points decode to an ExifBlock and share textsOf, which looks up each tag by its Exiv2
 * key. A missing tag is no failure: its value is simply empty, while nullopt means that no block
 * was obtained at all.
 */
#include "explorer/exif_page.h"

#include "imaging/codecs/exif_reader.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::explorer {
namespace {

using imaging::ExifBlock;
using imaging::ExifTag;

QString plainText(const ExifBlock &block, const char *key) {
    const ExifTag *tag = block.find(key);
    return tag ? tag->text.trimmed() : QString();
}

// A resolution as written: "72" for 72/1, "71.5" for 143/2; empty for a zero denominator.
QString resolutionText(const ExifBlock &block, const char *key) {
    const ExifTag *tag = block.find(key);
    // The zero test has to come before the remainder below, which would otherwise divide by zero.
    if (tag == nullptr || !tag->rational || tag->rational->second == 0) return {};
    const auto [numerator, denominator] = *tag->rational;
    if (numerator % denominator == 0) return QString::number(numerator / denominator);
    // 143/2 is first written as "71.50" and then loses its last zero; 100/3 gives "33.33" with
    // nothing to remove.
    return QString::number(double(numerator) / double(denominator), 'f', 2).remove(QRegularExpression("0+$"));
}

// Exiv2's own wording for the enumerations ("inch", "cm", "sRGB", "Uncalibrated").
QString printedText(const ExifBlock &block, const char *key) {
    const ExifTag *tag = block.find(key);
    return tag ? tag->printed.trimmed() : QString();
}

QString versionOf(const ExifBlock &block, const char *key) {
    const ExifTag *tag = block.find(key);
    if (tag == nullptr) return {};
    // The tag's raw bytes are preferred when there are exactly four, as these are the digits
    // themselves; otherwise the decoded text is tried, which VersionText returns unchanged if it
    // is not four digits.
    return VersionText(tag->bytes.size() == 4 ? tag->bytes : tag->text.toLatin1());
}

ExifTexts textsOf(const ExifBlock &block) {
    ExifTexts texts;
    texts.description = plainText(block, "Exif.Image.ImageDescription");
    texts.maker = plainText(block, "Exif.Image.Make");
    texts.model = plainText(block, "Exif.Image.Model");
    texts.dateTaken = plainText(block, "Exif.Photo.DateTimeOriginal");
    texts.dateDigitized = plainText(block, "Exif.Photo.DateTimeDigitized");
    texts.xResolution = resolutionText(block, "Exif.Image.XResolution");
    texts.yResolution = resolutionText(block, "Exif.Image.YResolution");
    texts.resolutionUnit = printedText(block, "Exif.Image.ResolutionUnit");
    // The prefix is added even when the tag is missing, so this text is then the prefix alone,
    // unlike the others, which become empty.
    texts.exifVersion = QString::fromUtf8(kExifVersionPrefix) + versionOf(block, "Exif.Photo.ExifVersion");
    texts.flashPixVersion = versionOf(block, "Exif.Photo.FlashpixVersion");
    texts.colorSpace = printedText(block, "Exif.Photo.ColorSpace");
    return texts;
}

}  // namespace

QString VersionText(const QByteArray &fourDigits) {
    if (fourDigits.size() != 4) return QString::fromLatin1(fourDigits);
    for (char c : fourDigits)
        if (c < '0' || c > '9') return QString::fromLatin1(fourDigits);
    // The first two digits form a number, which drops a leading zero, while the last two are kept
    // as text: "0230" gives 2 and "30", and "1000" would give "10.00".
    const int major = (fourDigits[0] - '0') * 10 + (fourDigits[1] - '0');
    return QStringLiteral("%1.%2").arg(major).arg(QString::fromLatin1(fourDigits.mid(2)));
}

std::optional<ExifTexts> ExifPageFromBlock(const QByteArray &tiffBlock) {
    const auto block =
        imaging::DecodeExifBlock(reinterpret_cast<const uchar *>(tiffBlock.constData()), tiffBlock.size());
    if (!block) return std::nullopt;
    return textsOf(*block);
}

std::optional<ExifTexts> ReadExifPage(const QString &path) {
    // Tested before the file is read, so a file without an extension has no Exif page even if it
    // holds Exif data.
    if (QFileInfo(path).suffix().isEmpty()) return std::nullopt;
    const auto block = imaging::ReadFileExif(path);
    if (!block) return std::nullopt;
    return textsOf(*block);
}

}  // namespace qm::explorer
