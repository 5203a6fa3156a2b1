#include "imaging/decorated_text.h"

#include "imaging/fonts.h"
#include "imaging/pixels/bitmap.h"
#include "stream/font_record.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>

namespace qm::imaging {

namespace {

constexpr int kDotsPerMeter96Dpi = 3780;  // 96 dpi, as QImage stores it

int64_t mulDiv96Over72(int64_t points) {
    return (std::llabs(points) * 96 + 36) / 72;
}

// Pixel size of `font` at `scale` times its size, 0 when there is nothing to draw.
int scaledPixelSize(const TextFont &font, int scale) {
    return static_cast<int>(std::min<int64_t>(mulDiv96Over72(int64_t{font.size} * scale), kMaxTextPixelSize));
}

// x + d without overflow; positions that far out are clipped anyway.
int offsetBy(int v, int d) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{v} + d, INT_MIN, INT_MAX));
}

// A random offset in 0 … size div 3 − 1, 0 for sizes below 3. The generator
// is seeded from the clock for every draw, so jittered texts differ between
// calls without any shared generator state between threads.
int jitterOffset(int size) {
    const int range = size / 3;
    if (range <= 0) return 0;
    std::mt19937 generator(
        static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, range - 1)(generator);
}

}  // namespace

TextFont textFontFromRecord(const stream::FontRecord &record) {
    const auto has = [&](stream::TFontStyle style) { return (record.Style >> style & 1u) != 0; };
    TextFont font;
    font.name = record.Name;
    font.size = record.size();
    font.bold = has(stream::fsBold);
    font.italic = has(stream::fsItalic);
    font.underline = has(stream::fsUnderline);
    font.strikeOut = has(stream::fsStrikeOut);
    font.color = record.Color;
    return font;
}

int fontPixelSize(int points) {
    return static_cast<int>(std::min<int64_t>(mulDiv96Over72(points), INT_MAX));
}

QFont toQFont(const TextFont &font, int scale) {
    installFontSubstitutions();
    QFont result;
    result.setFamily(font.name);
    // Pixel sizes make the drawing independent of the screen's resolution.
    result.setPixelSize(std::max(1, scaledPixelSize(font, scale)));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    // Coverage is read from the blue bytes alone, so colour fringes of
    // sub-pixel smoothing would skew it; hinting would make the result
    // depend on the desktop's font settings.
    result.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

void DrawSmoothText(QImage &target32, int x, int y, const QString &text, const TextFont &font) {
    if (target32.isNull() || !is32(target32) || text.isEmpty() || scaledPixelSize(font, 2) < 1) return;

    const QFont twiceFont = toQFont(font, 2);
    QImage probe(1, 1, kFormat32);
    probe.setDotsPerMeterX(kDotsPerMeter96Dpi);
    probe.setDotsPerMeterY(kDotsPerMeter96Dpi);
    const QFontMetrics metrics(twiceFont, &probe);
    const int64_t hx = metrics.horizontalAdvance(text) / 2;
    const int64_t hy = metrics.height() / 2;

    // The visible part: columns x + i and rows y + r inside the target.
    const int64_t i0 = std::max<int64_t>(0, -int64_t{x});
    const int64_t i1 = std::min<int64_t>(hx, int64_t{target32.width()} - x);
    const int64_t r0 = std::max<int64_t>(0, -int64_t{y});
    const int64_t r1 = std::min<int64_t>(hy, int64_t{target32.height()} - y);
    if (i0 >= i1 || r0 >= r1) return;

    // The twice-size drawing is (2 hx + 1) × (2 hy + 1); only the part the
    // visible pixels read is made (columns 2 i0 …, rows 1 + 2 r0 …), which
    // keeps the temporary no bigger than four times the target.
    const int columns = static_cast<int>(i1 - i0);
    const int rows = static_cast<int>(r1 - r0);
    QImage drawing(2 * columns, 2 * rows, kFormat32);
    if (drawing.isNull()) return;
    drawing.setDotsPerMeterX(kDotsPerMeter96Dpi);
    drawing.setDotsPerMeterY(kDotsPerMeter96Dpi);
    drawing.fill(0xFFFFFFFFu);
    {
        QPainter painter(&drawing);
        painter.translate(-2.0 * static_cast<double>(i0), -(1.0 + 2.0 * static_cast<double>(r0)));
        painter.setFont(twiceFont);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), text);
    }

    const QColor color = colorFromTColor(font.color);
    const int rf = color.red();
    const int gf = color.green();
    const int bf = color.blue();
    uchar *const bits = target32.bits();  // detaches a shared target once
    const qsizetype stride = target32.bytesPerLine();
    for (int r = 0; r < rows; ++r) {
        const auto *upper = reinterpret_cast<const QRgb *>(drawing.constScanLine(2 * r));
        const auto *lower = reinterpret_cast<const QRgb *>(drawing.constScanLine(2 * r + 1));
        auto *out = reinterpret_cast<QRgb *>(bits + (int64_t{y} + r0 + r) * stride) + (int64_t{x} + i0);
        for (int i = 0; i < columns; ++i) {
            const int sum =
                qBlue(upper[2 * i]) + qBlue(upper[2 * i + 1]) + qBlue(lower[2 * i]) + qBlue(lower[2 * i + 1]);
            const int f = (sum >> 2) + 1;
            if (f == 256) continue;  // no text here: the blend keeps the pixel
            const int g = 256 - f;
            const QRgb old = out[i];
            out[i] = (old & 0xFF000000u) | static_cast<QRgb>(((f * qRed(old) + g * rf) >> 8) << 16) |
                     static_cast<QRgb>(((f * qGreen(old) + g * gf) >> 8) << 8) |
                     static_cast<QRgb>((f * qBlue(old) + g * bf) >> 8);
        }
    }
}

void DrawDecoratedText(int styleCode, int x, int y, QImage &target32, int32_t decorationColor, const TextFont &font,
                       const QString &text) {
    TextFont decoration = font;
    decoration.color = decorationColor;
    switch (styleCode) {
        case dtsPlain:
            DrawSmoothText(target32, x, y, text, font);
            break;
        case dtsOutlined: {
            static constexpr int kRing[8][2] = {{1, 1}, {1, 0}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};
            for (const auto &d : kRing)
                DrawSmoothText(target32, offsetBy(x, d[0]), offsetBy(y, d[1]), text, decoration);
            DrawSmoothText(target32, x, y, text, font);
            break;
        }
        case dtsShadow:
            DrawSmoothText(target32, offsetBy(x, 2), offsetBy(y, 2), text, decoration);
            DrawSmoothText(target32, x, y, text, font);
            break;
        case dtsJitterX:
            DrawSmoothText(target32, offsetBy(x, jitterOffset(font.size)), y, text, font);
            break;
        case dtsJitterY:
            DrawSmoothText(target32, x, offsetBy(y, jitterOffset(font.size)), text, font);
            break;
        case dtsJitterXY: {
            const int dx = jitterOffset(font.size);
            const int dy = jitterOffset(font.size);
            DrawSmoothText(target32, offsetBy(x, dx), offsetBy(y, dy), text, font);
            break;
        }
        case dtsCarved:
            DrawSmoothText(target32, offsetBy(x, -1), offsetBy(y, -1), text, font);
            DrawSmoothText(target32, x, y, text, decoration);
            break;
        default:
            break;
    }
}

}  // namespace qm::imaging
