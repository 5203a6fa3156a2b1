#pragma once
// Where everything stands on contact sheets, without drawing: the cells of
// the pictures row by row and sheet by sheet, file names cut to a cell, and
// the free text's block in its corner.

#include "contactsheet/sheet_settings.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qm::contactsheet {

// The numbers the layout depends on.
struct SheetGeometry {
    int width = 0, height = 0;
    int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    int thumbSize = 0;  // S
    int spacing = 0;    // M
    bool thumbBackground = true;
    bool names = false;
    int labelHeight = 0;  // the name label's height when names are drawn

    int cell() const { return thumbSize + 6; }  // C
};
SheetGeometry GeometryOf(const ContactSheetSettings &settings, int labelHeight);

// One picture on a sheet: (x, y) is where its cell (with a thumbnail
// background) or its thumbnail box (without) starts; the name label
// stands at (x, y + S).
struct PlacedCell {
    int row = 0;  // the picture's place in the list
    int x = 0;
    int y = 0;
};

struct PlannedSheet {
    int number = 0;  // 0: the only sheet, its file not numbered; else 1, 2, …
    std::vector<PlacedCell> cells;
    int rowsDone = 0;  // rows of the list gone through when the sheet is saved
};

// The sheets for a list of `placed.size()` rows; rows with placed[i] false
// (earlier sheets, files that are no pictures) take no room. A sheet is
// full when the next row would not fit, and saved before that row is
// looked at, so a sheet too small for one row is saved empty first and
// every following sheet holds one picture.
std::vector<PlannedSheet> PlanContactSheets(const SheetGeometry &geometry, const std::vector<bool> &placed);

// Whether the row of file `name` takes a place: not an earlier sheet (its
// name holds the sheet file name, letter case counting) and a picture.
bool IsSheetCandidate(const QString &name, const QString &sheetFileName, bool isPicture);

// `name` cut to `room` pixels: a name wider than the room loses characters
// from its end until it fits with "..." appended; a name that fits stays.
using TextWidth = std::function<int(const QString &text)>;
QString ShortenName(const QString &name, int room, const TextWidth &width);

// The memo's lines: a line break ends a line, a last break adds no line.
QStringList MemoLines(const QString &text);

struct TextBlockLayout {
    QRect block;                 // on the sheet
    std::vector<QPoint> lineAt;  // each line's origin inside the block
};
// The free text's block: the widest line + 5 wide, every line's height + 5
// high (an empty line is a gap of a line's height), 5 pixels off the corner.
TextBlockLayout LayoutTextBlock(const std::vector<int> &lineWidths, int lineHeight, TextCorner corner, QSize sheet);

}  // namespace qm::contactsheet
