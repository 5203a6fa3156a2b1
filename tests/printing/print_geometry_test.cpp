// Where the printed picture stands: FitRect, the target on the page in fit
// and normal size, centred or at the margins, and the preview's arithmetic.

#include "printing/print_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace qm::printing {

// googletest looks for PrintTo in the namespace of the type it prints, so this overload stands
// outside the unnamed namespace below. Without it a failed comparison would show Edges as raw
// bytes.
void PrintTo(const Edges &e, std::ostream *os) {
    *os << "(" << e.left << ", " << e.top << ")-(" << e.right << ", " << e.bottom << ")";
}

namespace {

// One row of the table. The name holds spaces, which googletest does not allow in test names, so
// the tests are called case0, case1 and so on, and the name appears as the printed parameter.
struct FitCase {
    const char *name;
    QSize picture;
    // The box to fill, in the same unit as the expected edges.
    int w, h;
    Edges expected;
};

void PrintTo(const FitCase &c, std::ostream *os) {
    *os << c.name;
}

class FitRectTable : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitRectTable, FitsKeepingTheAspectRatio) {
    const FitCase &c = GetParam();
    EXPECT_EQ(FitRect(c.picture, c.w, c.h), c.expected);
}

// The side that reaches its limit first decides, and the other follows from the ratio: 640 x 480
// in a box of 1000 gives 480 * 1000 / 640 = 750. The three rounding rows have a box 2 wide and a
// picture 4 wide, so the heights 3, 5 and 1 become 1.5, 2.5 and 0.5. Halves go to the even
// neighbour, giving 2, 2 and 0. The empty picture has no ratio and expects default Edges.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitRectTable,
    ::testing::Values(FitCase{"wide picture: the width decides", {640, 480}, 1000, 1000, {0, 0, 1000, 750}},
                      FitCase{"tall picture: the height decides", {480, 640}, 1000, 1000, {0, 0, 750, 1000}},
                      FitCase{"a large picture shrinks", {4000, 3000}, 100, 100, {0, 0, 100, 75}},
                      FitCase{"equal ratios take the width", {200, 100}, 400, 200, {0, 0, 400, 200}},
                      FitCase{"1.5 rounds to 2", {4, 3}, 2, 10, {0, 0, 2, 2}},
                      FitCase{"2.5 rounds to 2 (half to even)", {4, 5}, 2, 10, {0, 0, 2, 2}},
                      FitCase{"0.5 rounds to 0", {4, 1}, 2, 10, {0, 0, 2, 0}},
                      FitCase{"an empty picture gives nothing", {0, 0}, 100, 100, {}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

struct TargetCase {
    const char *name;
    QSize picture;
    // The page in device pixels. The direction is part of the size, so a landscape page is simply
    // wider than it is high.
    QSize page;
    PrintPlacement placement;
    Edges expected;
};

void PrintTo(const TargetCase &c, std::ostream *os) {
    *os << c.name;
}

class PrintTargetTable : public ::testing::TestWithParam<TargetCase> {};

TEST_P(PrintTargetTable, PlacesThePicture) {
    const TargetCase &c = GetParam();
    EXPECT_EQ(PrintTarget(c.picture, c.page, c.placement), c.expected);
}

// A4 at 600 dpi, upright; the landscape row uses it transposed.
constexpr QSize kA4{4960, 7016};

// Normal size takes five device pixels for a picture pixel: 640 x 480 becomes 3200 x 2400, and
// centring leaves (4960 - 3200) / 2 = 880 on the left and (7016 - 2400) / 2 = 2308 above. Fit at
// margins takes them from the left and top alone: 4960 - 100 = 4860 wide, 4860 * 3 / 4 = 3645
// high, so the bottom edge is 50 + 3645 = 3695. A picture too large in normal size keeps its
// scale, with edges beyond the page.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTargetTable,
    ::testing::Values(
        TargetCase{"normal size at margins 100, 50: five device pixels a pixel",
                   {640, 480},
                   kA4,
                   {PrintSize::Normal, false, 100, 50},
                   {100, 50, 3300, 2450}},
        TargetCase{"normal size centred", {640, 480}, kA4, {PrintSize::Normal, true, 0, 0}, {880, 2308, 4080, 4708}},
        TargetCase{"fit centred fills the width and centres down",
                   {640, 480},
                   kA4,
                   {PrintSize::Fit, true, 0, 0},
                   {0, 1648, 4960, 5368}},
        TargetCase{"fit centred on a landscape page fills the height",
                   {480, 640},
                   kA4.transposed(),
                   {PrintSize::Fit, true, 0, 0},
                   {1648, 0, 5368, 4960}},
        TargetCase{"fit at margins fills what the margins leave",
                   {640, 480},
                   kA4,
                   {PrintSize::Fit, false, 100, 50},
                   {100, 50, 4960, 3695}},
        TargetCase{"normal size larger than the page runs off it",
                   {2000, 2000},
                   kA4,
                   {PrintSize::Normal, false, 0, 0},
                   {0, 0, 10000, 10000}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

struct PreviewCase {
    const char *name;
    QSize picture;  // the half-size preview picture
    PrintPlacement placement;
    bool landscape;
    // The plan in the order it is worked out: the size after fitting, whether it is turned, the
    // size shown after the turn, the top left corner, and the part that is drawn.
    PreviewPlan expected;
};

void PrintTo(const PreviewCase &c, std::ostream *os) {
    *os << c.name;
}

class PreviewTable : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTable, ShrinksTurnsAndPlaces) {
    const PreviewCase &c = GetParam();
    // The members are compared one by one, so a failure names the stage at which the arithmetic
    // first went wrong.
    const PreviewPlan plan = PlanPreview(c.picture, c.placement, c.landscape);
    EXPECT_EQ(plan.fitted, c.expected.fitted);
    EXPECT_EQ(plan.turned, c.expected.turned);
    EXPECT_EQ(plan.shown, c.expected.shown);
    EXPECT_EQ(plan.at, c.expected.at);
    EXPECT_EQ(plan.drawn, c.expected.drawn);
}

// Sizes are cut down, not rounded: 193 wide gives 144.75 high, kept as 144. With margins 500 and
// 300 the corner is (50, 30), and the size shown follows from the fitted one: 146 * 144 / 193 =
// 108.9, so 108. Normal size is two thirds, so 320 becomes 213, and the height comes from that:
// 213 * 3 / 4 = 159.75, so 159. The drawn part is at most 204 x 284. In landscape the picture
// stands at the right edge: 204 - 159 = 45.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewTable,
                         ::testing::Values(PreviewCase{"fit, centred, upright",
                                                       {320, 240},
                                                       {PrintSize::Fit, true, 0, 0},
                                                       false,
                                                       {{193, 144}, false, {193, 144}, {1, 65}, {193, 144}}},
                                           PreviewCase{"fit, centred, landscape: fitted to the turned box, then turned",
                                                       {320, 240},
                                                       {PrintSize::Fit, true, 0, 0},
                                                       true,
                                                       {{257, 193}, true, {193, 257}, {1, 8}, {193, 257}}},
                                           PreviewCase{"fit at margins: the box loses a tenth of each margin",
                                                       {400, 300},
                                                       {PrintSize::Fit, false, 500, 300},
                                                       false,
                                                       {{193, 144}, false, {146, 108}, {50, 30}, {146, 108}}},
                                           PreviewCase{"normal size at margins: two thirds, cut to the panel",
                                                       {320, 240},
                                                       {PrintSize::Normal, false, 100, 50},
                                                       false,
                                                       {{320, 240}, false, {213, 159}, {10, 5}, {204, 159}}},
                                           PreviewCase{"normal size, landscape: at the right edge, not cut",
                                                       {320, 240},
                                                       {PrintSize::Normal, false, 0, 0},
                                                       true,
                                                       {{320, 240}, true, {159, 213}, {45, 0}, {159, 213}}},
                                           PreviewCase{"centred larger than the panel starts at 0",
                                                       {601, 900},
                                                       {PrintSize::Normal, true, 0, 0},
                                                       false,
                                                       {{601, 900}, false, {400, 600}, {0, 0}, {204, 284}}},
                                           PreviewCase{"a line of a picture keeps a pixel",
                                                       {1000, 1},
                                                       {PrintSize::Fit, true, 0, 0},
                                                       false,
                                                       {{193, 1}, false, {193, 1}, {1, 136}, {193, 1}}}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(PrintPreview, SourceIsHalfThePicture) {
    EXPECT_EQ(PreviewSourceSize({640, 480}), QSize(320, 240));
    // Half of 481 is cut to 240, and the width follows from it: 641 * 240 / 481 = 319.8, cut to
    // 319. Halving 641 directly would give 320.
    EXPECT_EQ(PreviewSourceSize({641, 481}), QSize(319, 240));  // the height decides, the width cut
    EXPECT_EQ(PreviewSourceSize({1, 1}), QSize(1, 1));          // nothing left to halve: kept
    EXPECT_EQ(PreviewSourceSize({1000, 1}), QSize(1, 1));       // the height decides: 0 rows, kept at 1
}

TEST(PrintPreview, DrawsThePictureWhereThePlanSays) {
    QImage red(320, 240, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QImage upright = DrawPrintPreview(red, {PrintSize::Fit, true, 0, 0}, false);
    ASSERT_EQ(upright.size(), kPreviewPanel);
    EXPECT_EQ(upright.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(upright.pixel(1, 65), qRgb(255, 0, 0));
    // The corner is (1, 65) and the size 193 x 144, so the last red pixel is (193, 208), and one
    // step further both ways is white again.
    EXPECT_EQ(upright.pixel(1 + 192, 65 + 143), qRgb(255, 0, 0));
    EXPECT_EQ(upright.pixel(1 + 193, 65 + 144), qRgb(255, 255, 255));

    // Turned clockwise: the picture's left column becomes its top row.
    QImage halves(320, 240, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    // Columns 0 to 159 turn red and the right half stays blue, so the direction of the turn can be
    // seen.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 160; ++x) halves.setPixel(x, y, qRgb(255, 0, 0));
    const QImage turned = DrawPrintPreview(halves, {PrintSize::Fit, true, 0, 0}, true);
    // Turned, the picture is 257 high from row 8, with the colours meeting near row 136. Row 18 is
    // red and row 254 blue; a turn the other way would swap them.
    EXPECT_EQ(turned.pixel(1 + 96, 8 + 10), qRgb(255, 0, 0));
    EXPECT_EQ(turned.pixel(1 + 96, 8 + 246), qRgb(0, 0, 255));
}

}  // namespace
}  // namespace qm::printing
