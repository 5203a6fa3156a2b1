#pragma once
// Index pages: square cells in columns and rows, the picture and its file
// name inside each cell, the pages a list of pictures needs, the limits of
// the dialog's fields and the schematic preview. Whole pixels; "div" cuts
// toward zero.

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace qm::printing {

struct IndexSettings {
    int marginLeft = 0;   // L, device pixels; 0 while centred
    int marginTop = 0;    // T
    int spacingLeft = 5;  // l: doubled on the page
    int spacingTop = 5;   // t
    int columns = 4;      // NX
    int rows = 6;         // NY
    bool centred = true;
    bool landscape = false;  // print direction "横": each cell turned a quarter counter-clockwise
};

struct CellLayout {
    int side = 0;  // of the square cell; below 1 nothing fits
    int left = 0;  // L after centring
    int top = 0;   // T after centring
    int l2 = 0;    // the spacing either side of a cell across
    int t2 = 0;    // and down
    int columns = 1;
    int rows = 1;

    int places() const { return columns * rows; }
    // The upper-left corner of the n-th cell of a page, row by row.
    QPoint cell(int n) const;
    bool operator==(const CellLayout &) const = default;
};

// The cells of a page of `page` device pixels; `spacingLeft` and
// `spacingTop` already as the page uses them (the settings' doubled).
CellLayout LayOutCells(QSize page, int marginLeft, int marginTop, int l2, int t2, int columns, int rows, bool centred);
CellLayout LayOutIndexPage(QSize page, const IndexSettings &settings);

// Each page is its own document: the first picture and the number of pictures of each.
struct DocumentSpan {
    int first = 0;
    int count = 0;
    bool operator==(const DocumentSpan &) const = default;
};
std::vector<DocumentSpan> SplitIntoDocuments(int pictures, int places);

// Inside a cell of `side` with a file name `textHeight` high: the box the
// picture is fitted into, where the fitted picture goes, where its name goes.
QSize CellPictureBox(int side, int textHeight);
QPoint CellPicturePlace(int side, QSize picture, int textHeight);
QPoint CellNamePlace(int side, int nameWidth, int textHeight);

// The fields' rules: the value a field takes and the error shown first, if any.
struct FieldCheck {
    QString value;
    std::optional<QString> error;
};
FieldCheck CheckPageMargin(const QString &text);  // emptied: "0"
FieldCheck CheckSpacing(const QString &text);     // emptied: "5"; 16 or more: "15" with its error
FieldCheck CheckColumns(const QString &text);     // below 1: "1"; 11 or more: "10" with its error
FieldCheck CheckRows(const QString &text);        // below 1: "1"

// The schematic preview: the fields' texts in preview pixels on a page of
// the picture box's size (193 × 273), one sample cell in every place.
struct IndexPreviewTexts {
    QString marginLeft, marginTop, spacingLeft, spacingTop;
    int columns = 4, rows = 6;
    bool centred = true;
    bool landscape = false;
};
CellLayout LayOutIndexPreview(const IndexPreviewTexts &texts);
QImage DrawIndexPreview(const IndexPreviewTexts &texts);

}  // namespace qm::printing
