#pragma once
// What a contact sheet run is made of: the sheet, the thumbnails, the
// background picture, the file names, the free text and the output, with
// the dialog's initial values as defaults (the command-line tool uses the
// same), and the reading of the number fields as the dialog types them.

#include "imaging/decorated_text.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qm::contactsheet {

// Where the free text stands.
enum TextCorner { tcLeftTop, tcRightTop, tcLeftBottom, tcRightBottom };

// "左上", "右上", "左下", "右下" (the list's items, in this order).
QString CornerText(TextCorner corner);
std::optional<TextCorner> CornerFromText(const QString &text);

// A font with its decoration: a DrawDecoratedText style code (plain,
// outlined or shadow) and the decoration's colour.
struct DecoratedFont {
    imaging::TextFont font;
    int decoration = imaging::dtsPlain;
    int32_t decorationColor = 0xFFFFFF;
};

struct ContactSheetSettings {
    // The sheet, in pixels.
    int width = 1024;
    int height = 768;
    int marginLeft = 20, marginTop = 20, marginRight = 20, marginBottom = 20;
    int32_t sheetColor = 0x808080;  // clGray

    // Thumbnails fit into thumbSize × thumbSize; cells are thumbSize + 6 square.
    int thumbSize = 80;
    int spacing = 3;
    int32_t thumbColor = 0xFFFFFF;
    bool noThumbBackground = false;

    // The background picture, centred or tiled, then the whole sheet brightened.
    bool backgroundOn = false;
    QString backgroundFile;
    bool backgroundTiled = false;
    bool backgroundFit = true;
    double brightness = 1.0;

    bool namesOn = false;
    DecoratedFont names{{}, imaging::dtsPlain, 0xFFFFFF};

    bool textOn = false;
    QString text;
    TextCorner corner = tcLeftTop;
    DecoratedFont textStyle{{}, imaging::dtsOutlined, 0xFFFFFF};

    QString fileName = QStringLiteral("ContactSheet");
    QString format = QStringLiteral("JPG");  // "JPG" (any letter case) writes JPEG, anything else BMP
    QString outputFolder;
};

// The number fields as typed. Sheet width and height are whole numbers;
// the margins whole numbers with 0 for anything else; size and spacing the
// text before the first blank ("80 x 80" gives 80).
struct SheetNumberTexts {
    QString width = QStringLiteral("1024");
    QString height = QStringLiteral("768");
    QString marginLeft = QStringLiteral("20"), marginTop = QStringLiteral("20"), marginRight = QStringLiteral("20"),
            marginBottom = QStringLiteral("20");
    QString thumbSize = QStringLiteral("80 x 80");
    QString spacing = QStringLiteral("3 x 3");
};

enum class NumberField { Width, Height, ThumbSize, Spacing };

struct NumberError {
    NumberField field;
    QString message;  // shown to the user as it is
};

// Limits that keep a sheet within memory and its thumbnails drawable.
inline constexpr int kMaxSheetSide = 16000;
inline constexpr int kMaxThumbSize = 4000;

// Reads the texts into `settings`; the first field that cannot be read is
// reported and `settings` is left as far as it was filled.
std::optional<NumberError> ReadSheetNumbers(const SheetNumberTexts &texts, ContactSheetSettings &settings);

// The text before the first blank as a whole number.
std::optional<int> LeadingNumber(const QString &text);

// ".jpg" when the format is "JPG" (letter case ignored), else ".bmp".
QString SheetExtension(const QString &format);
// The sheet's path: folder / name ["_" + three digits when number > 0] + extension.
QString SheetPath(const ContactSheetSettings &settings, int number);

}  // namespace qm::contactsheet
