/*
 * Converts between what the user types or picks and the values of a run: corner names, number
 * fields and output paths. Number fields go through one reader that takes a parsing function and a
 * range, and writes its target only when both are met. The caller gets the first error with its
 * field, ready to show. Output paths are built in one place, so the check for existing files and
 * the saving agree on them.
 */
#include "contactsheet/sheet_settings.h"

#include <QDir>

#include <array>

namespace qm::contactsheet {
namespace {

// Indexed by TextCorner in both directions, so the order must match the enum.
constexpr std::array<const char16_t *, 4> kCorners = {u"左上", u"右上", u"左下", u"右下"};

// Nothing for text that is no decimal number or does not fit an int.
std::optional<int> wholeNumber(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString notANumber(const QString &text) {
    return QStringLiteral("'%1' は有効な整数値ではありません。").arg(text);
}

QString outOfRange(const QString &text, int low, int high) {
    return QStringLiteral("'%1' は %2 から %3 までの値で指定してください。").arg(text).arg(low).arg(high);
}

// A number field read by `read` into `target` within low … high.
template <typename Read>
std::optional<NumberError> readField(NumberField field, const QString &text, Read read, int low, int high,
                                     int &target) {
    // A failed read or range check returns before target is written, so the old value stays.
    const std::optional<int> value = read(text);
    if (!value) return NumberError{field, notANumber(text)};
    if (*value < low || *value > high) return NumberError{field, outOfRange(text, low, high)};
    target = *value;
    return std::nullopt;
}

}  // namespace

QString CornerText(TextCorner corner) {
    return QString::fromUtf16(kCorners[size_t(corner)]);
}

// Only an exact match counts; other text gives nothing rather than a default corner.
std::optional<TextCorner> CornerFromText(const QString &text) {
    for (size_t i = 0; i < kCorners.size(); ++i)
        if (text == QString::fromUtf16(kCorners[i])) return TextCorner(i);
    return std::nullopt;
}

// "80 x 80" is cut at index 2 to "80"; "80x80" has no blank, is read whole and fails, and a
// leading blank leaves nothing to read.
std::optional<int> LeadingNumber(const QString &text) {
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    return wholeNumber(blank < 0 ? text : text.left(blank));
}

std::optional<NumberError> ReadSheetNumbers(const SheetNumberTexts &texts, ContactSheetSettings &settings) {
    // A zero-sized sheet or cell has no room for anything; a huge one would
    // not fit in memory, so both are refused like a text that is no number.
    if (auto e = readField(NumberField::Width, texts.width, wholeNumber, 1, kMaxSheetSide, settings.width)) return e;
    // If this fails, the new width is already stored while the margins, size and spacing keep
    // their old values.
    if (auto e = readField(NumberField::Height, texts.height, wholeNumber, 1, kMaxSheetSide, settings.height)) return e;
    // Margins never raise an error and have no range check, so a negative number is kept.
    settings.marginLeft = wholeNumber(texts.marginLeft).value_or(0);
    settings.marginTop = wholeNumber(texts.marginTop).value_or(0);
    settings.marginRight = wholeNumber(texts.marginRight).value_or(0);
    settings.marginBottom = wholeNumber(texts.marginBottom).value_or(0);
    if (auto e =
            readField(NumberField::ThumbSize, texts.thumbSize, LeadingNumber, 1, kMaxThumbSize, settings.thumbSize))
        return e;
    return readField(NumberField::Spacing, texts.spacing, LeadingNumber, 0, kMaxSheetSide, settings.spacing);
}

QString SheetExtension(const QString &format) {
    return format.toLower() == QLatin1String("jpg") ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
}

QString SheetPath(const ContactSheetSettings &settings, int number) {
    QString name = settings.fileName;
    // Three digits are a minimum: 3 gives "_003" and 1000 gives "_1000".
    if (number > 0) name += QStringLiteral("_%1").arg(number, 3, 10, QLatin1Char('0'));
    return QDir(settings.outputFolder).filePath(name + SheetExtension(settings.format));
}

}  // namespace qm::contactsheet
