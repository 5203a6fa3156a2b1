// The contact sheet's layout rules, without drawing: cells row by row and
// sheet by sheet, numbering, names cut to a cell, the text block, and the
// reading of the number fields.

#include "contactsheet/sheet_layout.h"
#include "contactsheet/sheet_settings.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <vector>

namespace qm::contactsheet {
namespace {

// The label height doubles as the names switch: 18 turns names on, the default 0 leaves them off,
// so the settings and the height given to GeometryOf agree.
SheetGeometry defaults(int labelHeight = 0) {
    ContactSheetSettings s;
    s.namesOn = labelHeight > 0;
    return GeometryOf(s, labelHeight);
}

struct PlanCase {
    const char *name;
    SheetGeometry geometry;
    // One flag per row; a false row gets no cell and the next placed row moves up. With {true,
    // false, false, true}, row 3 stands at x 115, the second cell.
    std::vector<bool> placed;
    // A lone sheet carries 0, which SheetPath turns into a name without a number; several sheets
    // count from 1.
    std::vector<int> numbers;           // of every sheet
    std::vector<int> cellsPerSheet;     // of every sheet
    // Matched by row number, so a case can list just the telling rows, such as the last of one
    // line and the first of the next. An empty list leaves positions unchecked.
    std::vector<PlacedCell> someCells;  // where some rows stand
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// type. A failure then shows the case name instead of raw bytes.
void PrintTo(const PlanCase &c, std::ostream *os) {
    *os << c.name;
}

// The parentheses pick the count-and-value constructor; braces would be taken as a list of two
// flags.
std::vector<bool> rows(int count, bool placed = true) {
    return std::vector<bool>(size_t(count), placed);
}

// The geometry comes in by value, so a change touches this copy and the other cases keep the
// defaults. As the change is a plain function pointer, lambdas passed here cannot capture.
SheetGeometry with(SheetGeometry g, void (*change)(SheetGeometry &)) {
    change(g);
    return g;
}

class Plan : public ::testing::TestWithParam<PlanCase> {};

// The sheets are flattened into parallel lists of numbers and cell counts plus one list of cells.
// Positions repeat from sheet to sheet, so a cell is identified by its row, not by where it
// stands.
TEST_P(Plan, SheetsAndCells) {
    const PlanCase &c = GetParam();
    const std::vector<PlannedSheet> sheets = PlanContactSheets(c.geometry, c.placed);
    std::vector<int> numbers, counts;
    std::vector<PlacedCell> cells;
    int lastRowsDone = 0;
    for (const PlannedSheet &sheet : sheets) {
        numbers.push_back(sheet.number);
        counts.push_back(int(sheet.cells.size()));
        cells.insert(cells.end(), sheet.cells.begin(), sheet.cells.end());
        // A running total across sheets: it must not fall, but it may stay the same, as a sheet
        // without cells need not finish a row.
        EXPECT_GE(sheet.rowsDone, lastRowsDone);
        lastRowsDone = sheet.rowsDone;
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(counts, c.cellsPerSheet);
    // Rows left off count as done too: five rows with none placed must still end at 5, or progress
    // would stop short of the end.
    EXPECT_EQ(lastRowsDone, int(c.placed.size()));
    for (const PlacedCell &expected : c.someCells) {
        SCOPED_TRACE(expected.row);
        const auto found =
            std::find_if(cells.begin(), cells.end(), [&](const PlacedCell &cell) { return cell.row == expected.row; });
        // Fatal on purpose, because the next lines dereference the iterator.
        ASSERT_NE(found, cells.end());
        EXPECT_EQ(found->x, expected.x);
        EXPECT_EQ(found->y, expected.y);
    }
}

// Defaults: S 80 (cell 86), spacing 3, margins 20, a thumbnail background
// (each cell one spacing further right: 92 a cell, ten a row). With names
// on a label of 18 the rows are 86 + 3 + (18 + 3 - 6) = 104 apart, seven a sheet.
INSTANTIATE_TEST_SUITE_P(
    ContactSheet, Plan,
    ::testing::Values(
        PlanCase{"thirty_on_the_defaults_make_one_unnumbered_sheet",
                 defaults(18),
                 rows(30),
                 {0},
                 {30},
                 {{0, 23, 23},
                  {1, 115, 23},
                  {2, 207, 23},
                  {3, 299, 23},
                  {4, 391, 23},
                  {5, 483, 23},
                  {6, 575, 23},
                  {7, 667, 23},
                  {8, 759, 23},
                  {9, 851, 23},
                  {10, 23, 127}}},
        PlanCase{"two_hundred_ten_make_three_numbered_sheets", defaults(18), rows(210), {1, 2, 3}, {70, 70, 70}, {}},
        PlanCase{"seventy_one_start_a_second_sheet", defaults(18), rows(71), {1, 2}, {70, 1}, {}},
        PlanCase{"without_names_rows_are_a_cell_and_two_spacings_apart",
                 defaults(),
                 rows(11),
                 {0},
                 {11},
                 {{0, 23, 23}, {1, 115, 23}, {9, 851, 23}, {10, 23, 115}}},
        PlanCase{"without_thumbnail_background_cells_start_at_the_margin",
                 with(defaults(), [](SheetGeometry &g) { g.thumbBackground = false; }),
                 rows(12),
                 {0},
                 {12},
                 {{0, 20, 23}, {1, 109, 23}, {10, 910, 23}, {11, 20, 115}}},
        PlanCase{"large_thumbnails_on_the_default_sheet_make_numbered_sheets",
                 with(defaults(), [](SheetGeometry &g) { g.thumbSize = 210; }),
                 rows(30),
                 {1, 2, 3},
                 {12, 12, 6},
                 {{0, 23, 23}, {1, 245, 23}, {2, 467, 23}, {3, 689, 23}, {4, 23, 245}}},
        PlanCase{"rows_left_off_take_no_room",
                 defaults(),
                 {true, false, false, true},
                 {0},
                 {2},
                 {{0, 23, 23}, {3, 115, 23}}},
        PlanCase{"nothing_placed_still_makes_one_sheet", defaults(), rows(5, false), {0}, {0}, {}},
        PlanCase{"a_sheet_too_small_for_one_row_is_saved_empty_then_one_a_sheet",
                 with(defaults(), [](SheetGeometry &g) { g.height = 120; }),
                 rows(3),
                 {1, 2, 3, 4},
                 {0, 1, 1, 1},
                 {{0, 23, 23}, {1, 23, 23}, {2, 23, 23}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The sheet's name rules a file out wherever it occurs in the file name, not just at the start, so
// "old ContactSheet.bmp" is refused as well. This keeps a second run in the same folder from
// picturing its own earlier output.
TEST(ContactSheetRows, EarlierSheetsAndNonPicturesAreLeftOff) {
    const QString sheet = QStringLiteral("ContactSheet");
    EXPECT_TRUE(IsSheetCandidate(QStringLiteral("photo.jpg"), sheet, true));
    EXPECT_FALSE(IsSheetCandidate(QStringLiteral("ContactSheet_001.jpg"), sheet, true));
    EXPECT_FALSE(IsSheetCandidate(QStringLiteral("old ContactSheet.bmp"), sheet, true));
    EXPECT_TRUE(IsSheetCandidate(QStringLiteral("contactsheet_001.jpg"), sheet, true));  // letter case counts
    // This name does not contain the sheet's name, so the refusal has to come from the file not
    // being a picture.
    EXPECT_FALSE(IsSheetCandidate(QStringLiteral("notes.txt"), sheet, false));
}

struct ShortenCase {
    QString name;
    int room;
    QString shown;
};

void PrintTo(const ShortenCase &c, std::ostream *os) {
    *os << c.name.toStdString();
}

class Shorten : public ::testing::TestWithParam<ShortenCase> {};

// The width function is passed in, so the expected cuts depend on no installed font.
TEST_P(Shorten, CutWithDots) {
    // Ten pixels a character, a surrogate pair counting as one.
    const TextWidth width = [](const QString &text) { return 10 * int(text.toStdU32String().size()); };
    EXPECT_EQ(ShortenName(GetParam().name, GetParam().room, width), GetParam().shown);
}

// With room 80, nine characters need 90, so five are kept: 50 plus 30 for the dots fills the room
// exactly. Room 20 is less than the dots alone, yet they are still shown whole. In the last case
// the cut falls after the third character, and the emoji before it keeps both halves of its
// surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    ContactSheet, Shorten,
    ::testing::Values(ShortenCase{QStringLiteral("abc.jpg"), 86, QStringLiteral("abc.jpg")},
                      ShortenCase{QStringLiteral("abcdefgh"), 80, QStringLiteral("abcdefgh")},  // fits exactly
                      ShortenCase{QStringLiteral("abcdefghi"), 80, QStringLiteral("abcde...")},
                      ShortenCase{QStringLiteral("abcdefghi"), 20, QStringLiteral("...")},
                      ShortenCase{QString::fromUtf16(u"写真😀😀😀😀😀.jpg"), 60, QString::fromUtf16(u"写真😀...")}));

// Empty lines inside the text survive, because the block layout gives them a line's height.
TEST(ContactSheetText, MemoLines) {
    EXPECT_EQ(MemoLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    // A carriage return and line feed make one break, and a break at the very end closes the last
    // line instead of opening an empty one.
    EXPECT_EQ(MemoLines(QStringLiteral("a\r\nb\r\n")), (QStringList{"a", "b"}));
    EXPECT_EQ(MemoLines(QStringLiteral("one")), (QStringList{"one"}));
}

TEST(ContactSheetText, BlockInEachCorner) {
    // Three lines, the middle one empty: the block is tall enough for all three.
    const std::vector<int> widths{50, 0, 30};
    const QSize sheet(200, 100);
    const TextBlockLayout leftTop = LayoutTextBlock(widths, 15, tcLeftTop, sheet);
    // The widest line gives 50 + 5 = 55, and three lines of 15 give 45 + 5 = 50. The block keeps 5
    // pixels from the sheet's edges.
    EXPECT_EQ(leftTop.block, QRect(5, 5, 55, 50));
    // Line positions are relative to the block, not the sheet: they begin at 1 and step by the
    // line height of 15.
    EXPECT_EQ(leftTop.lineAt, (std::vector<QPoint>{{1, 1}, {1, 16}, {1, 31}}));
    // 200 - 5 - 55 = 140 from the right edge; for the bottom corners below, 100 - 5 - 50 = 45.
    EXPECT_EQ(LayoutTextBlock(widths, 15, tcRightTop, sheet).block, QRect(140, 5, 55, 50));
    EXPECT_EQ(LayoutTextBlock(widths, 15, tcLeftBottom, sheet).block, QRect(5, 45, 55, 50));
    const TextBlockLayout rightBottom = LayoutTextBlock(widths, 15, tcRightBottom, sheet);
    EXPECT_EQ(rightBottom.block, QRect(140, 45, 55, 50));
    // In a right-hand corner the lines are flush right, each at x = 56 - width: 6, 56 and 26 for
    // widths 50, 0 and 30. The heights stay as on the left.
    EXPECT_EQ(rightBottom.lineAt, (std::vector<QPoint>{{6, 1}, {56, 16}, {26, 31}}));
}

TEST(ContactSheetText, Corners) {
    for (const TextCorner corner : {tcLeftTop, tcRightTop, tcLeftBottom, tcRightBottom})
        EXPECT_EQ(CornerFromText(CornerText(corner)), corner);
    // The round trip above would pass with any distinct texts, so one literal text is pinned here.
    EXPECT_EQ(CornerText(tcRightBottom), QString::fromUtf16(u"右下"));
    EXPECT_FALSE(CornerFromText(QStringLiteral("center")));
}

struct NumbersCase {
    const char *name;
    SheetNumberTexts texts;
    // Empty when all fields are expected to be read; otherwise the field the error must name, and
    // the four numbers below are not compared.
    std::optional<NumberField> failing;
    int width, marginLeft, thumbSize, spacing;
};

void PrintTo(const NumbersCase &c, std::ostream *os) {
    *os << c.name;
}

// Starts from the default texts, so each case differs from a readable set in just the field it
// changes.
SheetNumberTexts texts(void (*change)(SheetNumberTexts &)) {
    SheetNumberTexts t;
    change(t);
    return t;
}

class Numbers : public ::testing::TestWithParam<NumbersCase> {};

// ReadSheetNumbers fills the settings it is given and returns an error only on failure. After an
// error the test leaves the settings alone, as their content is then not part of what is checked.
TEST_P(Numbers, Read) {
    const NumbersCase &c = GetParam();
    ContactSheetSettings s;
    const std::optional<NumberError> error = ReadSheetNumbers(c.texts, s);
    // Fatal, so that inside the branch below c.failing is known to hold a field.
    ASSERT_EQ(error.has_value(), c.failing.has_value());
    if (error) {
        EXPECT_EQ(error->field, *c.failing);
        EXPECT_FALSE(error->message.isEmpty());
        return;
    }
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.marginLeft, c.marginLeft);
    EXPECT_EQ(s.thumbSize, c.thumbSize);
    EXPECT_EQ(s.spacing, c.spacing);
}

// Size texts are read up to the first blank: "150 x 150" gives 150, while " 80 x 80" has nothing
// before its blank and fails. Margins are lenient, "x" becoming 0, but width, height, size and
// spacing must be numbers. Width 0 and height 100000 are readable and still refused, so a range is
// checked too.
INSTANTIATE_TEST_SUITE_P(
    ContactSheet, Numbers,
    ::testing::Values(
        NumbersCase{"defaults", {}, std::nullopt, 1024, 20, 80, 3},
        NumbersCase{"own_list_texts", texts([](SheetNumberTexts &t) {
                        t.thumbSize = QStringLiteral("150 x 150");
                        t.spacing = QStringLiteral("25");
                    }),
                    std::nullopt, 1024, 20, 150, 25},
        NumbersCase{"unreadable_margin_is_zero", texts([](SheetNumberTexts &t) { t.marginLeft = QStringLiteral("x"); }),
                    std::nullopt, 1024, 0, 80, 3},
        NumbersCase{"width_not_a_number", texts([](SheetNumberTexts &t) { t.width = QStringLiteral("1024px"); }),
                    NumberField::Width, 0, 0, 0, 0},
        NumbersCase{"empty_height", texts([](SheetNumberTexts &t) { t.height.clear(); }), NumberField::Height, 0, 0, 0,
                    0},
        NumbersCase{"size_without_number_before_the_blank",
                    texts([](SheetNumberTexts &t) { t.thumbSize = QStringLiteral("x 80"); }), NumberField::ThumbSize, 0,
                    0, 0, 0},
        NumbersCase{"size_starting_with_a_blank",
                    texts([](SheetNumberTexts &t) { t.thumbSize = QStringLiteral(" 80 x 80"); }),
                    NumberField::ThumbSize, 0, 0, 0, 0},
        NumbersCase{"spacing_not_a_number", texts([](SheetNumberTexts &t) { t.spacing = QStringLiteral("wide"); }),
                    NumberField::Spacing, 0, 0, 0, 0},
        NumbersCase{"zero_width", texts([](SheetNumberTexts &t) { t.width = QStringLiteral("0"); }), NumberField::Width,
                    0, 0, 0, 0},
        NumbersCase{"huge_height", texts([](SheetNumberTexts &t) { t.height = QStringLiteral("100000"); }),
                    NumberField::Height, 0, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Number 0 leaves the suffix out. Others are padded to three digits, which is a minimum and not a
// limit: 1000 is written in full instead of being cut.
TEST(ContactSheetFiles, NumberedPaths) {
    ContactSheetSettings s;
    s.outputFolder = QStringLiteral("/pics");
    EXPECT_EQ(SheetPath(s, 0), QStringLiteral("/pics/ContactSheet.jpg"));
    EXPECT_EQ(SheetPath(s, 1), QStringLiteral("/pics/ContactSheet_001.jpg"));
    EXPECT_EQ(SheetPath(s, 12), QStringLiteral("/pics/ContactSheet_012.jpg"));
    EXPECT_EQ(SheetPath(s, 1000), QStringLiteral("/pics/ContactSheet_1000.jpg"));
    s.format = QStringLiteral("jpg");
    EXPECT_EQ(SheetPath(s, 0), QStringLiteral("/pics/ContactSheet.jpg"));
    // The format is given in capitals but the extension comes out in lower case.
    s.format = QStringLiteral("BMP");
    EXPECT_EQ(SheetPath(s, 2), QStringLiteral("/pics/ContactSheet_002.bmp"));
    s.format = QStringLiteral("PNG");  // anything but JPG writes a bitmap
    EXPECT_EQ(SheetPath(s, 0), QStringLiteral("/pics/ContactSheet.bmp"));
}

}  // namespace
}  // namespace qm::contactsheet
