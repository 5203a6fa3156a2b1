/*
 * Holds the current picture, the picture as loaded and one undo copy, and applies edits to the
 * current one. Every edit calls remember() first, which stores the undo copy and marks the picture
 * modified. Work on a part, a marked filter or stamped text, is done in a separate image and
 * copied back by copyPixels, which clips it to the picture.
 */
#include "view/picture_editor.h"

#include "imaging/pixels/bitmap.h"
#include "view/view_geometry.h"

#include <QFontMetrics>

#include <cmath>
#include <cstring>

namespace qm::view {
using namespace imaging;

namespace {

// Copies `from` into `into` at `at` pixel by pixel (both 24- or 32-bit),
// clipped to `into`.
void copyPixels(const QImage &from, QImage &into, QPoint at) {
    const QImage source = into.depth() == 24 ? to24(from) : to32(from);
    const int bpp = into.depth() / 8;
    // Clipping may cut the left or top: with at.x() = −3 the target starts at column 0 and reading
    // starts at source column 3.
    const QRect target = QRect(at, source.size()).intersected(into.rect());
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(into.scanLine(y) + target.left() * bpp,
                    source.constScanLine(y - at.y()) + (target.left() - at.x()) * bpp, size_t(target.width()) * bpp);
}

// copyPixels copies raw bytes of 3 or 4 per pixel, so a picture of another format, such as an
// indexed one, must become 24-bit before it is pasted into.
QImage editable(const QImage &picture) {
    return is24(picture) || is32(picture) ? picture : to24(picture);
}

}  // namespace

void PictureEditor::load(const QImage &picture) {
    picture_ = picture;
    // QImage shares its pixels until one copy is written to, so keeping both costs no second
    // picture until the first edit.
    loaded_ = picture;
    rollback_ = QImage();
    modified_ = rollbackModified_ = false;
}

void PictureEditor::rollback() {
    if (!canRollback()) return;
    picture_ = rollback_;
    rollback_ = QImage();
    modified_ = rollbackModified_;
}

void PictureEditor::markSaved() {
    modified_ = false;
    // Edit, save, then undo: modified() is true again, because the file holds the edited picture.
    rollbackModified_ = true;  // the picture before the last edit is not what the file now holds
}

void PictureEditor::applyFilter(const Filter &filter, const QRect &marked, int zoom) {
    remember();
    TZekImageEffect effect;
    if (marked.isEmpty()) {
        effect.TargetBitmap = &picture_;
        filter(effect);
        return;
    }
    const QRect region = ToPictureRect(marked, zoom);
    // The filter sees only this cut-out, so pixels outside the mark neither change nor influence
    // the result.
    QImage part = to24(picture_.copy(region));
    effect.TargetBitmap = &part;
    filter(effect);
    picture_ = editable(picture_);
    copyPixels(part, picture_, region.topLeft());
}

void PictureEditor::mirror() {
    remember();
    TZekImageEffect effect;
    effect.TargetBitmap = &picture_;
    effect.Mirror();
}

void PictureEditor::flip() {
    remember();
    TZekImageEffect effect;
    effect.TargetBitmap = &picture_;
    effect.FlipTopBottom();
}

// Turns the current picture, edits included, but leaves loaded_ and the rotation total alone; a
// later rotateAngle() starts from loaded_ and does not contain this quarter turn.
void PictureEditor::rotateRight() {
    remember();
    TZekImageEffect effect;
    effect.TargetBitmap = &picture_;
    effect.RotateRight();
}

void PictureEditor::rotateLeft() {
    remember();
    TZekImageEffect effect;
    effect.TargetBitmap = &picture_;
    effect.RotateLeft();
}

// Totals wrap at 360: 350 and then 20 more shows the loaded picture turned by 10. Turning from
// loaded_ each time keeps repeated turns from resampling an already turned picture.
void PictureEditor::rotateAngle(int degrees) {
    remember();
    if (degrees <= 0) {
        modified_ = rollbackModified_;  // nothing changed, though undo is offered
        return;
    }
    // Turned from the loaded picture (edits since are not turned); a whole turn shows it as loaded.
    rotationTotal_ = (rotationTotal_ + degrees) % 360;
    picture_ = rotationTotal_ == 0 ? loaded_ : RotateByAngle(loaded_, rotationTotal_, 0);
}

// Unrecognised names fall to bottom and right. With box height 100, margin 5 and text height 30,
// the first line starts at 5 (top), 35 (centre) or 60 (bottom). Text larger than the box can give
// negative positions.
StampLayout LayoutStampedText(const TRecTextDrawSetting &s, QSize box, const QList<int> &lineWidths, int totalHeight) {
    StampLayout layout;
    if (s.VertJustify == QLatin1String("TopJustify"))
        layout.firstLineY = s.MarginTopBottom;
    else if (s.VertJustify == QLatin1String("CenterJustify"))
        layout.firstLineY = (box.height() - totalHeight) / 2;
    else
        layout.firstLineY = box.height() - 2 * s.MarginTopBottom - totalHeight;
    for (int width : lineWidths) {
        if (s.HorzJustify == QLatin1String("LeftJustify"))
            layout.lineX.append(s.MarginLeftRight);
        else if (s.HorzJustify == QLatin1String("CenterJustify"))
            layout.lineX.append((box.width() - width) / 2);
        else
            layout.lineX.append(box.width() - width - s.MarginLeftRight - 5);
    }
    return layout;
}

void PictureEditor::stampText(const TRecTextDrawSetting &s, int zoom) {
    remember();
    // Only the box is converted by the zoom; margins and font size are used as they are, in
    // picture pixels.
    const QRect boxRect = ToPictureRect(QRect(s.TextLeft, s.TextTop, s.TextWidth, s.TextHeight), zoom);
    if (boxRect.isEmpty()) return;
    QImage box(boxRect.size(), kFormat32);
    if (box.isNull()) return;
    const QImage under = to32(picture_.copy(boxRect));
    if (!s.UseBackColor) {
        // Without a back colour the box begins as the picture itself, so pasting it back changes
        // only what the text covers.
        box = under;
    } else {
        box.fill(colorFromTColor(s.BackColor));
        if (s.BackAlpha) {
            // 50 percent gives ceil(127.5) = 128.
            const int a = static_cast<int>(std::ceil(s.BackAlphaValue / 100.0 * 255));
            for (int y = 0; y < box.height(); ++y) {
                uchar *b = box.scanLine(y);
                const uchar *p = under.constScanLine(y);
                for (int x = 0; x < box.width() * 4; ++x)
                    if (x % 4 != 3) b[x] = blendByte(p[x], b[x], a);
            }
        }
    }
    const QFontMetrics metrics(toQFont(s.TextFont));
    QList<int> widths;
    for (const QString &line : s.Lines) widths.append(metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    const StampLayout layout = LayoutStampedText(s, box.size(), widths, lineHeight * int(s.Lines.size()));
    const int style = s.Decoration == QLatin1String("Framing") ? 1 : s.Decoration == QLatin1String("Shadow") ? 2 : 0;
    int y = layout.firstLineY;
    for (qsizetype i = 0; i < s.Lines.size(); ++i) {
        DrawDecoratedText(style, layout.lineX[i] + 1, y + 1, box, s.DecorationColor, s.TextFont, s.Lines[i]);
        y += lineHeight;
    }
    picture_ = editable(picture_);
    copyPixels(box, picture_, boxRect.topLeft());
}

}  // namespace qm::view
