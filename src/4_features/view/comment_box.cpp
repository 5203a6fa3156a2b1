/*
 * Decides whether a comment is shown and renders it as a finished image with its place on the
 * shown picture. Sizes come first: the lines are split and measured, and the box is placed up from
 * the bottom edge. Then the frame colour is blended with the pixels under it, and each line is
 * shortened by FitLine where needed and drawn centred.
 */
#include "view/comment_box.h"

#include "imaging/decorated_text.h"
#include "imaging/pixels/bitmap.h"

#include <QFontMetrics>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qm::view {
using namespace imaging;

bool ShouldDrawComment(int zoom, int controlHeight, const QString &comment) {
    return zoom <= 100 && controlHeight >= 80 && !comment.isEmpty();
}

QString FitLine(const QString &line, int width, const std::function<int(const QString &)> &measure) {
    if (measure(line) <= width) return line;
    const QString dots = QStringLiteral("...");
    QString cut = line;
    // At 10 units a character and width 50, "abcdefgh" (80) ends as "ab...". When even the dots
    // are too wide, the loop stops on an empty cut and "..." is returned although it exceeds the
    // width.
    while (!cut.isEmpty() && measure(cut + dots) > width) {
        cut.chop(1);
        if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);  // never half a character
    }
    return cut + dots;
}

CommentBox BuildCommentBox(const QImage &shown, const QString &comment, const TRecCommnetSetting &setting,
                           double scale) {
    const auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    const int margin = scaled(10);
    TextFont font;
    font.name = setting.FontName;
    font.size = scaled(setting.FontSize);
    font.color = setting.FontColor;
    const QFontMetrics metrics(toQFont(font));
    const QStringList lines = comment.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    int textWidth = 0;
    for (const QString &line : lines) textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    const int boxWidth = setting.FrameJustify ? textWidth + 2 * margin : shown.width() - 2 * margin;
    const int boxHeight = lineHeight * int(lines.size()) + 2 * margin;
    CommentBox box;
    box.rect = QRect((shown.width() - boxWidth) / 2, shown.height() - boxHeight - margin, boxWidth, boxHeight);
    // A picture no wider than two margins leaves no room without FrameJustify; the image then
    // stays null, which callers must expect.
    if (boxWidth <= 0 || boxHeight <= 0) return box;

    // The frame colour laid over the picture under the box.
    box.image = QImage(boxWidth, boxHeight, kFormat32);
    box.image.fill(colorFromTColor(setting.FrameColor));
    const QImage under = to32(shown.copy(box.rect));
    // FrameAlpha 50 gives ceil(127.5) = 128; the clamp keeps settings outside 0 to 100 within a
    // byte.
    const int a = std::clamp(static_cast<int>(std::ceil((100 - setting.FrameAlpha) / 100.0 * 255)), 0, 255);
    for (int y = 0; y < boxHeight; ++y) {
        uchar *b = box.image.scanLine(y);
        const uchar *p = under.constScanLine(y);
        for (int x = 0; x < boxWidth * 4; ++x)
            if (x % 4 != 3) b[x] = blendByte(b[x], p[x], a);
    }
    const int style = setting.FontDec == QLatin1String("framing")  ? 1
                      : setting.FontDec == QLatin1String("shadow") ? 2
                                                                   : 0;
    int y = margin + 1;
    for (const QString &raw : lines) {
        const QString line = FitLine(raw, boxWidth, [&](const QString &t) { return metrics.horizontalAdvance(t); });
        const int x = (boxWidth - metrics.horizontalAdvance(line)) / 2 + 1;
        DrawDecoratedText(style, x, y, box.image, setting.FontDecColor, font, line);
        y += lineHeight;
    }
    return box;
}

}  // namespace qm::view
