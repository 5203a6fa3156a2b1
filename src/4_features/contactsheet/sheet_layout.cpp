/*
 * Works out positions and texts for contact sheets as plain values, without drawing. GeometryOf
 * turns the settings into the geometry from which PlanContactSheets lays rows out as cells, sheet
 * by sheet. The other functions stand alone: they filter file names, shorten labels, split the
 * memo and place its text block, with text widths supplied by the caller.
 */
#include "contactsheet/sheet_layout.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace qm::contactsheet {
namespace {

int clampToInt(int64_t v) {
    return int(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// The last character of `text` (a surrogate pair counts as one).
qsizetype lastCharacterLength(const QString &text) {
    return text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate() ? 2 : 1;
}

}  // namespace

// The values are matched to the fields by position, so their order must follow SheetGeometry; the
// background flag is inverted on the way.
SheetGeometry GeometryOf(const ContactSheetSettings &s, int labelHeight) {
    return {s.width,     s.height,  s.marginLeft,         s.marginTop, s.marginRight, s.marginBottom,
            s.thumbSize, s.spacing, !s.noThumbBackground, s.namesOn,   labelHeight};
}

std::vector<PlannedSheet> PlanContactSheets(const SheetGeometry &g, const std::vector<bool> &placed) {
    // Margins come from typed text unchecked, so the sums are taken wide.
    const int64_t c = g.cell(), m = g.spacing;
    // With c 100, m 10 and a label height of 20, rows are 134 apart with names and 120 without.
    const int64_t rowStep = g.names ? c + m + (int64_t{g.labelHeight} + m - 6) : c + 2 * m;
    const int64_t firstY = int64_t{g.marginTop} + m;
    std::vector<PlannedSheet> sheets(1);
    int64_t x = g.marginLeft, y = firstY;
    int full = 0;  // sheets saved while going through the rows
    for (int row = 0; row < int(placed.size()); ++row) {
        // Tested before a row is placed, so a full sheet is closed only when another row follows,
        // even one that isn't placed. rowsDone counts the rows before this one.
        if (g.height < y + c + 2 * m + g.marginBottom) {
            sheets.back().number = ++full;
            sheets.back().rowsDone = row;
            sheets.emplace_back();
            x = g.marginLeft;
            y = firstY;
        }
        if (!placed[size_t(row)]) continue;
        // A cell with its background is drawn one spacing further right.
        if (g.thumbBackground) x += m;
        sheets.back().cells.push_back({row, clampToInt(x), clampToInt(y)});
        x += c + m;
        // Looks ahead to the next cell: with width 500, c 100, m 10, no side margins and no
        // background, x reaches 440 after four cells, and 550 exceeds 500, so the line wraps.
        if (g.width < x + c + m + g.marginRight) {
            x = g.marginLeft;
            y += rowStep;
        }
    }
    // A lone sheet gets number 0; two sheets are numbered 1 and 2.
    sheets.back().number = full > 0 ? full + 1 : 0;
    sheets.back().rowsDone = int(placed.size());
    return sheets;
}

// Keeps sheets out of later sheets: a sheet name of "index" excludes "index_2.jpg" but not
// "Index.jpg".
bool IsSheetCandidate(const QString &name, const QString &sheetFileName, bool isPicture) {
    return isPicture && !name.contains(sheetFileName, Qt::CaseSensitive);
}

// When even the dots are wider than the room, they are still returned alone.
QString ShortenName(const QString &name, int room, const TextWidth &width) {
    if (width(name) <= room) return name;
    const QString dots = QStringLiteral("...");
    QString cut = name;
    while (!cut.isEmpty() && width(cut + dots) > room) cut.chop(lastCharacterLength(cut));
    return cut + dots;
}

QStringList MemoLines(const QString &text) {
    QString plain = text;
    // The pair must be replaced first, or each "\r\n" would become two line breaks.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = plain.split(QLatin1Char('\n'));
    // Drops one final break, so "a\nb\n" gives two lines; empty text still gives one empty line.
    if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// Line positions are relative to the block. On a 200×100 sheet, right bottom, widths 40 and 30
// with height 12 give a 45×29 block at (150, 66) and lines at x 6 and 16, so their right ends
// align.
TextBlockLayout LayoutTextBlock(const std::vector<int> &lineWidths, int lineHeight, TextCorner corner, QSize sheet) {
    const int widest = lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
    const int bw = widest + 5;
    const int bh = lineHeight * int(lineWidths.size()) + 5;
    const bool right = corner == tcRightTop || corner == tcRightBottom;
    const bool bottom = corner == tcLeftBottom || corner == tcRightBottom;
    TextBlockLayout layout;
    layout.block = QRect(right ? sheet.width() - bw - 5 : 5, bottom ? sheet.height() - bh - 5 : 5, bw, bh);
    int y = 1;
    for (const int w : lineWidths) {
        layout.lineAt.emplace_back(right ? bw - w + 1 : 1, y);
        y += lineHeight;
    }
    return layout;
}

}  // namespace qm::contactsheet
