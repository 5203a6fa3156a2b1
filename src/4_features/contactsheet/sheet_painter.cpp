/*
 * Draws the layers of a contact sheet, each one built as its own image and then copied onto the
 * sheet. The base is made once, and on a copy of it come the thumbnails, their labels and last the
 * text block. Labels and text that need the sheet behind them start from a copy of that area, so
 * they must be drawn after whatever should show through. Text is measured here with the same fonts
 * that it is drawn in.
 */
#include "contactsheet/sheet_painter.h"

#include "imaging/decorated_text.h"
#include "imaging/image_effect.h"
#include "imaging/pixels/bitmap.h"

#include <QFontMetrics>
#include <QPainter>

namespace qm::contactsheet {
using namespace imaging;

namespace {

// Pixels copied as they are, the target's outside clipped.
void copyOnto(QImage &target, const QImage &piece, int x, int y) {
    QPainter painter(&target);
    // Source mode replaces the target's pixels, alpha included, instead of blending the piece over
    // them.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(x, y, piece);
}

// Tiled from (0, 0); what is already tiled is copied on in doubling
// steps, so a small picture on a large sheet costs few draws.
void tileOnto(QImage &target, const QImage &piece) {
    // The piece must not be empty: a width or height of 0 would stay 0 when doubled and the loops
    // would not end. A piece 100 wide on a sheet 1000 wide is copied to 100, 200, 400 and 800, and
    // the finished row is then doubled downwards in the same way.
    copyOnto(target, piece, 0, 0);
    for (int done = piece.width(); done < target.width(); done *= 2)
        copyOnto(target, target.copy(0, 0, done, piece.height()), done, 0);
    for (int done = piece.height(); done < target.height(); done *= 2)
        copyOnto(target, target.copy(0, 0, target.width(), done), 0, done);
}

QImage filled(QSize size, int32_t color) {
    QImage image(size, kFormat32);
    // An image that could not be allocated is passed on as null, which the callers test.
    if (!image.isNull()) image.fill(colorFromTColor(color));
    return image;
}

}  // namespace

QImage MakeBaseSheet(const ContactSheetSettings &s, const BackgroundLoader &load) {
    QImage sheet = filled(QSize(s.width, s.height), s.sheetColor);
    // With the background off the brightness is not applied either.
    if (sheet.isNull() || !s.backgroundOn) return sheet;
    const QImage picture = load ? to32(load(s.backgroundFile, s.backgroundFit ? sheet.size() : QSize())) : QImage();
    // A picture that did not load leaves the plain colour, which is still brightened below.
    if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
        if (s.backgroundTiled)
            tileOnto(sheet, picture);
        else
            copyOnto(sheet, picture, (s.width - picture.width()) / 2, (s.height - picture.height()) / 2);
    }
    TZekImageEffect effect;
    effect.TargetBitmap = &sheet;
    effect.ScaleBrightness(s.brightness);  // the whole sheet, made 24-bit
    return to32(sheet);
}

// Must stay equal to the height used in DrawNameLabel, since the sheets are planned with this
// value.
int NameLabelHeight(const ContactSheetSettings &s) {
    return QFontMetrics(toQFont(s.names.font)).height() + 3;
}

void DrawThumbnail(QImage &sheet, const QImage &thumbnail, const PlacedCell &cell, const ContactSheetSettings &s) {
    const QImage picture = to32(thumbnail);
    const int size = s.thumbSize;
    const int c = size + 6;
    if (s.noThumbBackground) {
        // Nothing is drawn for a null picture here, while the branch below still draws its empty
        // box.
        if (!picture.isNull())
            copyOnto(sheet, picture, cell.x + (size - picture.width()) / 2, cell.y + (size - picture.height()) / 2);
        return;
    }
    QImage box = filled(QSize(c, c), s.thumbColor);
    if (box.isNull()) return;
    // With a size of 80 the box is 86, so an 80 x 60 picture stands 3 from the left and 13 from
    // the top.
    if (!picture.isNull()) copyOnto(box, picture, (c - picture.width()) / 2, (c - picture.height()) / 2);
    copyOnto(sheet, box, cell.x, cell.y);
}

void DrawNameLabel(QImage &sheet, const QString &name, const PlacedCell &cell, const ContactSheetSettings &s) {
    const int c = s.thumbSize + 6;
    const QFontMetrics metrics(toQFont(s.names.font));
    // Starts at S although a cell with a background is S + 6 high, so the label covers the cell's
    // last 6 rows.
    const QRect at(cell.x, cell.y + s.thumbSize, c, metrics.height() + 3);
    QImage label = s.noThumbBackground ? to32(sheet.copy(at)) : filled(at.size(), s.thumbColor);
    if (label.isNull()) return;
    const QString shown = ShortenName(name, c, [&](const QString &text) { return metrics.horizontalAdvance(text); });
    DrawDecoratedText(s.names.decoration, (c - metrics.horizontalAdvance(shown)) / 2 + 1, 1, label,
                      s.names.decorationColor, s.names.font, shown);
    copyOnto(sheet, label, at.x(), at.y());
}

void DrawTextBlock(QImage &sheet, const ContactSheetSettings &s) {
    if (!s.textOn || s.text.isEmpty()) return;
    const QFontMetrics metrics(toQFont(s.textStyle.font));
    const QStringList lines = MemoLines(s.text);
    std::vector<int> widths;
    for (const QString &line : lines) widths.push_back(metrics.horizontalAdvance(line));
    const TextBlockLayout layout = LayoutTextBlock(widths, metrics.height(), s.corner, sheet.size());
    // Only the part on the sheet is made, so a very long text costs no more than the sheet.
    const QRect visible = layout.block.intersected(sheet.rect());
    if (visible.isEmpty()) return;
    QImage block = to32(sheet.copy(visible));
    // Zero or negative: a block starting 40 pixels above the sheet gives -40, which moves line
    // origins from the block to its visible part.
    const QPoint shift = layout.block.topLeft() - visible.topLeft();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QPoint at = layout.lineAt[size_t(i)] + shift;
        // Stopping here relies on the lines running downwards; lines wholly above the visible part
        // are merely skipped.
        if (at.y() >= block.height()) break;
        if (at.y() + metrics.height() <= 0) continue;
        DrawDecoratedText(s.textStyle.decoration, at.x(), at.y(), block, s.textStyle.decorationColor, s.textStyle.font,
                          lines[i]);
    }
    copyOnto(sheet, block, visible.x(), visible.y());
}

}  // namespace qm::contactsheet
