/*
 * Works out in whole pixels where the cells of an index page go and where picture and name sit
 * inside a cell, checks the dialog's fields and draws the preview. Paper and preview share
 * LayOutCells and differ in how they scale margins and spacings beforehand. The functions keep no
 * state; a field check hands back the text to use instead of changing the field.
 */
#include "printing/index_layout.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace qm::printing {

namespace {

// Preview pixels: the page is the preview's picture box.
constexpr QSize kPreviewPage{193, 273};

std::optional<int> numberIn(const QString &text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

QPoint CellLayout::cell(int n) const {
    // Cells repeat every side + 2 * l2 pixels: with side 100, l2 and t2 10, four columns and no
    // margins, cell 5 is in column 1, row 1, at (130, 130).
    const int column = n % columns;
    const int row = n / columns;
    return {left + l2 + column * (side + 2 * l2), top + t2 + row * (side + 2 * t2)};
}

CellLayout LayOutCells(QSize page, int marginLeft, int marginTop, int l2, int t2, int columns, int rows, bool centred) {
    CellLayout c;
    // At least one of each, as both are divisors here and the columns also in cell().
    c.columns = std::max(columns, 1);
    c.rows = std::max(rows, 1);
    c.l2 = l2;
    c.t2 = t2;
    // The tighter direction sets the side. A page of 1000 × 1400 with 4 × 6 cells, spacings of 10
    // and no margins allows 230 across and 213 down, so 213. A margin takes its room here even
    // when centred.
    c.side = std::min((page.width() - 2 * l2 * c.columns - marginLeft) / c.columns,
                      (page.height() - 2 * t2 * c.rows - marginTop) / c.rows);
    c.left = marginLeft;
    c.top = marginTop;
    if (centred) {
        // In that example the cells use 932 × 1398 pixels, which puts left at 34 and top at 1.
        c.left = (page.width() - (c.side + 2 * l2) * c.columns) / 2;
        c.top = (page.height() - (c.side + 2 * t2) * c.rows) / 2;
    }
    return c;
}

CellLayout LayOutIndexPage(QSize page, const IndexSettings &s) {
    return LayOutCells(page, s.marginLeft, s.marginTop, 2 * s.spacingLeft, 2 * s.spacingTop, s.columns, s.rows,
                       s.centred);
}

std::vector<DocumentSpan> SplitIntoDocuments(int pictures, int places) {
    std::vector<DocumentSpan> spans;
    // With no places the loop below would not advance. 50 pictures on 24 places give {0, 24}, {24,
    // 24} and {48, 2}.
    if (places < 1) return spans;
    for (int first = 0; first < pictures; first += places) spans.push_back({first, std::min(places, pictures - first)});
    return spans;
}

QSize CellPictureBox(int side, int textHeight) {
    // The height can be zero or negative in a small cell; the caller has to check before fitting a
    // picture.
    return {side, side - textHeight - 20};
}

QPoint CellPicturePlace(int side, QSize picture, int textHeight) {
    return {(side - picture.width()) / 2, (side - (picture.height() + textHeight + 20)) / 2};
}

QPoint CellNamePlace(int side, int nameWidth, int textHeight) {
    // The name starts 5 pixels below the picture box and leaves 15 under it. A name wider than the
    // cell gets a negative x and loses both ends.
    return {(side - nameWidth) / 2, side - textHeight - 15};
}

FieldCheck CheckPageMargin(const QString &text) {
    return {text.isEmpty() ? QStringLiteral("0") : text, std::nullopt};
}

FieldCheck CheckSpacing(const QString &text) {
    if (text.isEmpty()) return {QStringLiteral("5"), std::nullopt};
    // Text that is not a number counts as 0 here and is returned as typed.
    if (numberIn(text).value_or(0) >= 16)
        return {QStringLiteral("15"), QStringLiteral("余白は１５以上に設定できません。")};
    return {text, std::nullopt};
}

FieldCheck CheckColumns(const QString &text) {
    // Text that is not a number counts as 0 and so becomes "1".
    const int value = numberIn(text).value_or(0);
    if (value < 1) return {QStringLiteral("1"), std::nullopt};
    if (value >= 11) return {QStringLiteral("10"), QStringLiteral("横配置数は１０以下を設定してください。")};
    return {QString::number(value), std::nullopt};
}

FieldCheck CheckRows(const QString &text) {
    const int value = numberIn(text).value_or(0);
    return {value < 1 ? QStringLiteral("1") : QString::number(value), std::nullopt};
}

CellLayout LayOutIndexPreview(const IndexPreviewTexts &t) {
    const int marginLeft = t.centred ? 0 : numberIn(t.marginLeft).value_or(0) / 10;
    const int marginTop = t.centred ? 0 : numberIn(t.marginTop).value_or(0) / 10;
    // The spacings count once here, not doubled as on paper.
    const int l2 = numberIn(t.spacingLeft).value_or(3) / 2;
    // For both spacings, text that is not a number counts as 3, which halves to 1.
    const int t2 = numberIn(t.spacingTop).value_or(3) / 2;
    return LayOutCells(kPreviewPage, marginLeft, marginTop, l2, t2, t.columns, t.rows, t.centred);
}

QImage DrawIndexPreview(const IndexPreviewTexts &t) {
    QImage page(kPreviewPage, QImage::Format_RGB32);
    page.fill(Qt::white);
    const CellLayout layout = LayOutIndexPreview(t);
    if (layout.side < 1) return page;
    QImage sample(layout.side, layout.side, QImage::Format_RGB32);
    sample.fill(Qt::white);
    {
        QPainter painter(&sample);
        // With side 40: grey in rows 0 to 34 for the picture, two white rows, and black in rows 37
        // to 39 for the name.
        painter.fillRect(0, 0, layout.side, std::max(0, layout.side - 5), Qt::gray);
        painter.fillRect(0, std::max(0, layout.side - 3), layout.side, std::min(3, layout.side), Qt::black);
    }
    if (t.landscape) sample = sample.transformed(QTransform().rotate(270));
    QPainter painter(&page);
    for (int n = 0; n < layout.places(); ++n) painter.drawImage(layout.cell(n), sample);
    return page;
}

}  // namespace qm::printing
