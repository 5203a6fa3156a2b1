#pragma once
// Text written into pictures: album comments, stamped text, captions on
// thumbnail and album pages, contact sheet and index print captions.
// DrawSmoothText blends one smoothed pass into a 32-bit bitmap;
// DrawDecoratedText combines passes into outlined, shadowed, jittered or
// carved text. Smoothing draws the text at twice its size and averages
// each 2 × 2 block into a coverage value.

#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>

namespace qm::stream {
class FontRecord;
}

namespace qm::imaging {

// A font as the settings, themes and albums store it.
struct TextFont {
    QString name = QString::fromUtf16(u"ＭＳ Ｐゴシック");  // substituted on Linux, see fonts.h
    int size = 9;                                           // points at 96 dpi
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int32_t color = static_cast<int32_t>(0xFF000008u);  // packed 0x00BBGGRR or a system colour; clWindowText

    bool operator==(const TextFont &) const = default;
};

// The font of a streamed record (an area's or a caption's Font), its size
// in points as the platform derives it from the stored height.
TextFont textFontFromRecord(const stream::FontRecord &record);

// Points to pixels at 96 dpi, rounded half away from zero like the
// platform's MulDiv (9 pt → 12 px, 10 pt → 13 px); a negative size counts
// by its magnitude.
int fontPixelSize(int points);

// The QFont for `font` drawn at `scale` times its size: pixel sized (so
// independent of the screen), grey-scale antialiased, unhinted. Installs
// the font substitutions. Pixel sizes are capped at kMaxTextPixelSize.
QFont toQFont(const TextFont &font, int scale = 1);
inline constexpr int kMaxTextPixelSize = 4096;

// Blends `text` with its upper-left corner at (x, y) into `target32` (a
// 32-bit image, see is32; other formats are left alone) in the font's
// colour. Clipped at all four edges; the fourth byte of every pixel keeps
// its value.
void DrawSmoothText(QImage &target32, int x, int y, const QString &text, const TextFont &font);

// Style codes of DrawDecoratedText.
enum DecoratedTextStyle : int {
    dtsPlain = 0,     // the text
    dtsOutlined = 1,  // eight decoration passes around the text, then the text
    dtsShadow = 2,    // a decoration pass at (+2, +2), then the text
    dtsJitterX = 3,   // the text moved right by a random 0 … size div 3 − 1
    dtsJitterY = 4,   // the text moved down by the same
    dtsJitterXY = 5,  // both, each offset drawn on its own
    dtsCarved = 6,    // the text at (−1, −1), then a decoration pass at (x, y)
};

// The decorated text; decoration passes use `font` with `decorationColor`.
// Any other style code draws nothing.
void DrawDecoratedText(int styleCode, int x, int y, QImage &target32, int32_t decorationColor, const TextFont &font,
                       const QString &text);

}  // namespace qm::imaging
