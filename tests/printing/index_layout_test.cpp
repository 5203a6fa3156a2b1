// Index pages without drawing: the cells of a page, the documents a list
// needs, where the picture and the name go in a cell, the fields' limits
// and the schematic preview.

#include "printing/index_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qm::printing {

// GoogleTest finds PrintTo through the namespace of its argument, so both overloads stand beside
// their types and outside the unnamed namespace. A failed comparison then shows named values
// instead of raw bytes.
void PrintTo(const CellLayout &c, std::ostream *os) {
    *os << "side " << c.side << " at (" << c.left << ", " << c.top << ") spacing " << c.l2 << ", " << c.t2 << " grid "
        << c.columns << " x " << c.rows;
}
// The second number is a count, not an end: {24, 1} prints as [24, +1].
void PrintTo(const DocumentSpan &s, std::ostream *os) {
    *os << "[" << s.first << ", +" << s.count << "]";
}

namespace {

// Starts from the default settings so that a case states only what differs. The parameter is a
// plain function pointer, so the lambdas passed in cannot capture anything.
IndexSettings with(void (*change)(IndexSettings &)) {
    IndexSettings s;
    change(s);
    return s;
}

struct CellCase {
    // Shown by PrintTo when a case fails. The test's own name is "case" and the index, because
    // GoogleTest accepts no blanks or punctuation there.
    const char *name;
    QSize page;
    IndexSettings settings;
    CellLayout expected;
    // Cells count along a row first. On the 4 x 6 page cell 23 is column 3 of row 5; with a step
    // of 1113 + 2 * 10 = 1133 its corner is (144 + 3 * 1133, 11 + 5 * 1133) = (3543, 5676).
    std::vector<std::pair<int, QPoint>> cells;  // some cells' corners
};

void PrintTo(const CellCase &c, std::ostream *os) {
    *os << c.name;
}

class CellTable : public ::testing::TestWithParam<CellCase> {};

TEST_P(CellTable, SideCentringAndCorners) {
    const CellCase &c = GetParam();
    const CellLayout layout = LayOutIndexPage(c.page, c.settings);
    EXPECT_EQ(layout, c.expected);
    for (const auto &[n, corner] : c.cells) EXPECT_EQ(layout.cell(n), corner) << "cell " << n;
}

// Spacing 5 becomes 10 on either side of a cell, 20 in all. On 4800 x 6800 the rows decide: (6800
// - 6 * 20) div 6 = 1113. The four columns take 4 * 1133 = 4532, and half of the remaining 268 is
// the left edge, 134.
INSTANTIATE_TEST_SUITE_P(
    Cases, CellTable,
    ::testing::Values(
        CellCase{"4 x 6, spacing 5, centred on 4800 x 6800",
                 {4800, 6800},
                 IndexSettings{},
                 {1113, 134, 1, 10, 10, 4, 6},
                 {{0, {144, 11}}, {1, {1277, 11}}, {3, {3543, 11}}, {4, {144, 1144}}, {23, {3543, 5676}}}},
        CellCase{"at margins: the margins stay and take from the side",
                 {4800, 6800},
                 with([](IndexSettings &s) {
                     // Margins count once centring is off. The rows decide again: (6800 - 200 -
                     // 120) div 6 = 1080. Cell 5 is column 1 of row 1, so its x is 100 + 10 + 1100
                     // = 1210.
                     s.centred = false;
                     s.marginLeft = 100;
                     s.marginTop = 200;
                 }),
                 {1080, 100, 200, 10, 10, 4, 6},
                 {{0, {110, 210}}, {5, {1210, 1310}}}},
        CellCase{"one cell without spacing is the page's width, centred down",
                 {4800, 6800},
                 with([](IndexSettings &s) {
                     // A single cell is limited by the narrower direction, 4800, and the 2000 left
                     // over in height are halved into a top of 1000.
                     s.columns = 1;
                     s.rows = 1;
                     s.spacingLeft = 0;
                     s.spacingTop = 0;
                 }),
                 {4800, 0, 1000, 0, 0, 1, 1},
                 {{0, {0, 1000}}}},
        CellCase{"spacing wider than the page leaves no cell",
                 {100, 100},
                 with([](IndexSettings &s) {
                     // Ten columns need 10 * 30 = 300 on each side of the cells, 600 of a width of
                     // 100, so the side is (100 - 600) div 10 = -50. A negative side is returned
                     // as it is, and callers have to check for it.
                     s.columns = 10;
                     s.spacingLeft = 15;
                 }),
                 {-50, 0, 140, 30, 10, 10, 6},
                 {}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(IndexDocuments, EachPageIsADocument) {
    using Spans = std::vector<DocumentSpan>;
    // Spans are first index and count: 25 pictures on 24 places give a full page from 0 and one
    // picture from 24. An exact multiple, as in the next line, must not add an empty document.
    EXPECT_EQ(SplitIntoDocuments(25, 24), (Spans{{0, 24}, {24, 1}}));
    EXPECT_EQ(SplitIntoDocuments(24, 24), (Spans{{0, 24}}));
    EXPECT_EQ(SplitIntoDocuments(49, 24), (Spans{{0, 24}, {24, 24}, {48, 1}}));
    EXPECT_EQ(SplitIntoDocuments(0, 24), Spans{});
    // Without places the split has to end with no documents instead of dividing by zero or running
    // on.
    EXPECT_EQ(SplitIntoDocuments(5, 0), Spans{});
}

TEST(IndexCell, PictureAndNamePlaces) {
    // The name's height of 50 and another 20 come off the side: 1113 - 50 - 20 = 1043. The width
    // stays whole.
    EXPECT_EQ(CellPictureBox(1113, 50), QSize(1113, 1043));
    // A 4:3 picture fitted into that box: centred across, the picture and name block centred down.
    EXPECT_EQ(CellPicturePlace(1113, QSize(1113, 835), 50), QPoint(0, 104));
    // A tall picture fills the height, so it starts at the top and is centred across: (1113 - 782)
    // div 2 = 165.
    EXPECT_EQ(CellPicturePlace(1113, QSize(782, 1043), 50), QPoint(165, 0));
    // The name is centred by its width, (1113 - 200) div 2 = 456, and starts 5 below the picture
    // box, which ends at 1043.
    EXPECT_EQ(CellNamePlace(1113, 200, 50), QPoint(456, 1048));
}

struct FieldCase {
    const char *name;
    // A pointer to the check itself, so one table serves margins, spacings, columns and rows.
    FieldCheck (*check)(const QString &);
    QString text;
    QString value;
    QString error;  // empty: none
};

void PrintTo(const FieldCase &c, std::ostream *os) {
    *os << c.name;
}

class FieldTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(FieldTable, ValueAndError) {
    const FieldCase &c = GetParam();
    const FieldCheck check = c.check(c.text);
    EXPECT_EQ(check.value, c.value);
    // A check without an error counts as an empty text, which lets the table write "" for none.
    EXPECT_EQ(check.error.value_or(QString()), c.error);
}

const QString kSpacingError = QStringLiteral("余白は１５以上に設定できません。");
const QString kColumnsError = QStringLiteral("横配置数は１０以下を設定してください。");

// Values above a limit are cut to it with a message: spacing 16 becomes 15. Empty fields and a
// count of 0 are replaced silently, by 0 for a margin, 5 for a spacing and 1 for a count.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTable,
    ::testing::Values(FieldCase{"emptied page margin", &CheckPageMargin, "", "0", ""},
                      FieldCase{"page margin", &CheckPageMargin, "120", "120", ""},
                      FieldCase{"emptied spacing", &CheckSpacing, "", "5", ""},
                      FieldCase{"spacing 15 is taken", &CheckSpacing, "15", "15", ""},
                      FieldCase{"spacing 16 is refused", &CheckSpacing, "16", "15", kSpacingError},
                      FieldCase{"spacing 150 is refused", &CheckSpacing, "150", "15", kSpacingError},
                      FieldCase{"columns 0", &CheckColumns, "0", "1", ""},
                      FieldCase{"columns emptied", &CheckColumns, "", "1", ""},
                      FieldCase{"columns 10", &CheckColumns, "10", "10", ""},
                      FieldCase{"columns 11 are refused", &CheckColumns, "11", "10", kColumnsError},
                      FieldCase{"rows 0", &CheckRows, "0", "1", ""}, FieldCase{"rows 15", &CheckRows, "15", "15", ""}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(IndexPreview, SpacingsCountOnceAndHalved) {
    // Four cells of 41 + 4 leave 13 of the width 193, six leave 3 of the height 273; halved, that
    // gives the corner (6, 1).
    IndexPreviewTexts texts{"0", "0", "5", "5"};
    // l2 = t2 = 5 div 2: side = min((193 - 16) div 4, (273 - 24) div 6) = 41.
    EXPECT_EQ(LayOutIndexPreview(texts), (CellLayout{41, 6, 1, 2, 2, 4, 6}));
    texts.spacingLeft = texts.spacingTop = QString();  // unreadable: 3 div 2
    EXPECT_EQ(LayOutIndexPreview(texts).l2, 1);
    // Margins 300 and 200 become 30 and 20. Now the columns decide: (193 - 30 - 16) div 4 = 36,
    // against 38 from the rows.
    texts = {"300", "200", "5", "5", 4, 6, false};  // margins a tenth
    EXPECT_EQ(LayOutIndexPreview(texts), (CellLayout{36, 30, 20, 2, 2, 4, 6}));
}

TEST(IndexPreview, SampleCellsInEveryPlace) {
    const IndexPreviewTexts texts{"0", "0", "5", "5"};
    const QImage page = DrawIndexPreview(texts);
    ASSERT_EQ(page.size(), QSize(193, 273));
    const CellLayout layout = LayOutIndexPreview(texts);
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    // With side 41 the probes lie 1, 37 and 40 pixels below the cell's top, so they meet the
    // sample's grey, the gap and the bar in turn.
    for (int n = 0; n < layout.places(); ++n) {
        const QPoint at = layout.cell(n);
        EXPECT_NE(page.pixel(at + QPoint(1, 1)), white) << n;                // grey
        EXPECT_EQ(page.pixel(at + QPoint(1, layout.side - 4)), white) << n;  // the gap
        EXPECT_EQ(page.pixel(at + QPoint(1, layout.side - 1)), black) << n;  // the bar
    }
    EXPECT_EQ(page.pixel(0, 0), white);

    // "横": the sample turned a quarter counter-clockwise puts the bar on the right.
    IndexPreviewTexts turned = texts;
    turned.landscape = true;
    const QImage across = DrawIndexPreview(turned);
    // The upright layout is used again on purpose: landscape turns what is inside a cell but
    // leaves the cells where they are.
    const QPoint at = layout.cell(0);
    EXPECT_EQ(across.pixel(at + QPoint(layout.side - 1, 1)), black);
    // The turn moves the sample's left edge to the bottom, so the grey from the upper left is now
    // found at the lower left.
    EXPECT_EQ(across.pixel(at + QPoint(1, layout.side - 1)), page.pixel(at + QPoint(1, 1)));
}

}  // namespace
}  // namespace qm::printing
