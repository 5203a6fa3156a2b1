/*
 * Checks the arithmetic that scales and places a picture in its view, then the picture editor, the
 * saver and the comment box. The editor tests load a picture, change it and compare the result
 * with the loaded original or with known pixels; generated noise makes a moved or altered pixel
 * show up. Saved pictures are written to a sandbox folder and read back through the loader, so the
 * two sides are tested together. Expected values are mostly worked out by hand, and many sit right
 * at a rounding step or a limit.
 */
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"
#include "view/picture_editor.h"
#include "view/view_geometry.h"

#include <gtest/gtest.h>

namespace qm::view {
namespace {

TEST(ViewGeometry, FittingAndZoom) {
    EXPECT_EQ(FitToView(QSize(400, 300), QSize(200, 200)), QSize(200, 150));
    EXPECT_EQ(FitToView(QSize(40, 30), QSize(200, 200)), QSize(200, 150));   // small pictures grow
    EXPECT_EQ(FitToView(QSize(300, 200), QSize(100, 100)), QSize(100, 67));  // 66.67 rounds
    // The same 66.67 is cut down to 66 here instead of rounded.
    EXPECT_EQ(FitToViewFloor(QSize(300, 200), QSize(100, 100)), QSize(100, 66));
    // 100 / 300 is 33.3 percent, and the answer is the whole percent above it.
    EXPECT_EQ(FittedZoom(100, 300), 34);
    EXPECT_EQ(ZoomedSize(QSize(101, 51), 50), QSize(50, 26));  // 50.5 → 50 and 25.5 → 26 (half to even)
    EXPECT_EQ(ZoomIn(90), 100);
    // Steps are 10 below 100 and 25 above it, so 100 goes up to 125 but down to 90.
    EXPECT_EQ(ZoomIn(100), 125);
    // A step of 25 would give 1015; the zoom stays where it is rather than stopping at a limit in
    // between.
    EXPECT_EQ(ZoomIn(990), 990);
    EXPECT_EQ(ZoomOut(100), 90);
    EXPECT_EQ(ZoomOut(125), 100);
    EXPECT_EQ(ZoomOut(10), 10);  // 0 is not allowed
    // The step is subtracted as it is, 11 − 10 = 1, not snapped to a multiple of ten.
    EXPECT_EQ(ZoomOut(11), 1);
}

TEST(ViewGeometry, PlacingAndMarkedRectangles) {
    // Centred both ways: (300 − 100) / 2 = 100 and (200 − 50) / 2 = 75.
    EXPECT_EQ(PlaceInView(QSize(100, 50), QSize(300, 200), QPoint(0, 0), true), QPoint(100, 75));
    // 500 is wider than the view's 300, so x follows the scroll offset as −40, while y still fits
    // and stays centred.
    EXPECT_EQ(PlaceInView(QSize(500, 50), QSize(300, 200), QPoint(40, 0), true), QPoint(-40, 75));
    EXPECT_EQ(PlaceInView(QSize(100, 50), QSize(300, 200), QPoint(0, 0), false), QPoint(0, 0));
    // Marked at zoom 50 from (10, 10) to (30, 20): the picture's (20, 20)–(60, 40).
    EXPECT_EQ(ToPictureRect(QRect(QPoint(10, 10), QSize(20, 10)), 50), QRect(QPoint(20, 20), QSize(40, 20)));
    // The left edge 1 / 3 goes up to 1 and the right edge 3 / 3 is 1, which leaves a width of 0.
    EXPECT_EQ(ToPictureRect(QRect(QPoint(1, 1), QSize(2, 2)), 300),
              QRect(QPoint(1, 1), QSize(0, 0)));  // too small to cover a pixel
}

// Window units and a screen's device pixels: a box in units holds the pixels it covers whole, a
// picture of pixels needs the units that cover it, marked rectangles scale with the screen.
TEST(ViewGeometry, WindowUnitsAndDevicePixels) {
    // At ratio 1.5, 401 units are 601.5 pixels, cut to 601; going back, 601 / 1.5 = 400.67 goes up
    // to 401. Rounding down one way and up the other is what makes the units survive the round
    // trip.
    const struct {
        double ratio;
        QSize units, pixels, coveringUnits;
    } cases[] = {{1.0, {401, 301}, {401, 301}, {401, 301}},
                 {2.0, {401, 301}, {802, 602}, {401, 301}},
                 {1.5, {401, 301}, {601, 451}, {401, 301}},
                 {2.0, {0, 0}, {0, 0}, {0, 0}}};
    for (const auto &c : cases) {
        EXPECT_EQ(ToDevicePixels(c.units, c.ratio), c.pixels) << c.ratio;
        EXPECT_EQ(ToWindowUnits(c.pixels, c.ratio), c.coveringUnits) << c.ratio;
    }
    EXPECT_EQ(ToWindowUnits(QSize(121, 81), 2.0), QSize(61, 41));  // the last odd pixel is covered too
    EXPECT_EQ(ToDevicePixels(QRect(10, 20, 30, 40), 2.0), QRect(20, 40, 60, 80));
    EXPECT_EQ(ToDevicePixels(QRect(10, 20, 30, 40), 1.0), QRect(10, 20, 30, 40));
}

TEST(PictureEditor, FiltersOnAMarkedRectangleChangeOnlyIt) {
    PictureEditor editor;
    const QImage original = test::noiseImage(100, 60, 3, imaging::kFormat24);
    editor.load(original);
    // The rectangle is in view coordinates at zoom 50, so it doubles to (20, 20) with size 40 × 20
    // in the picture, which gives the bounds x 20 to 59 and y 20 to 39 tested below.
    editor.applyFilter([](auto &e) { e.Monochrome(); }, QRect(QPoint(10, 10), QSize(20, 10)), 50);
    const QImage &p = editor.picture();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 20 && x < 60 && y >= 20 && y < 40;
            const QRgb c = p.pixel(x, y);
            if (inside) {
                ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
            } else {
                ASSERT_EQ(c, original.pixel(x, y)) << x << "," << y;
            }
        }
    ASSERT_TRUE(editor.canRollback());
    editor.rollback();
    EXPECT_EQ(editor.picture(), original);
    // One filter makes one undo step, so a single rollback uses up the undo.
    EXPECT_FALSE(editor.canRollback());
}

TEST(PictureEditor, TurnsUndoAndAngles) {
    PictureEditor editor;
    const QImage original = test::noiseImage(200, 100, 4, imaging::kFormat32);
    editor.load(original);
    editor.rotateRight();
    EXPECT_EQ(editor.picture().size(), QSize(100, 200));
    editor.rollback();
    EXPECT_EQ(editor.picture(), original);
    // Four quarter turns must give back the exact pixels, so a quarter turn may not resample.
    for (int i = 0; i < 4; ++i) editor.rotateLeft();
    EXPECT_EQ(editor.picture(), original);
    editor.rotateLeft();
    editor.rotateRight();
    EXPECT_EQ(editor.picture(), original);

    editor.rotateAngle(0);
    EXPECT_EQ(editor.picture(), original);
    EXPECT_TRUE(editor.canRollback());
    editor.applyFilter([](auto &e) { e.Negative(); });
    editor.rotateAngle(90);  // from the loaded picture: the negative is not turned
    // A turn by angle gives one pixel more each way than the 100 × 200 of rotateRight.
    EXPECT_EQ(editor.picture().size(), QSize(101, 201));
    // The loaded picture's top left corner lands at the top right, x = 100 in a width of 101. The
    // mask drops the alpha byte so only colours are compared.
    EXPECT_EQ(editor.picture().pixel(100, 0) & 0xFFFFFF, original.pixel(0, 0) & 0xFFFFFF);
    EXPECT_EQ(editor.rotationTotal(), 90);
    editor.load(original);  // a new picture empties the undo
    EXPECT_FALSE(editor.canRollback());
}

// Whether the picture differs from its file, after each step of a sequence.
TEST(PictureEditor, ModifiedFollowsEditsUndoSavesAndLoads) {
    enum Step { Load, Edit, Undo, NoTurn, Saved };
    const struct {
        const char *name;
        std::vector<Step> steps;
        // The answer expected once the last step has run.
        bool modified;
    } cases[] = {
        {"loaded", {Load}, false},
        {"edited", {Load, Edit}, true},
        {"edit undone", {Load, Edit, Undo}, false},
        {"second edit undone", {Load, Edit, Edit, Undo}, true},
        {"turn by no angle", {Load, NoTurn}, false},
        {"turn by no angle after an edit", {Load, Edit, NoTurn}, true},
        {"saved", {Load, Edit, Saved}, false},
        {"edit undone after a save", {Load, Edit, Saved, Undo}, true},
        {"edited after a save", {Load, Edit, Saved, Edit}, true},
        {"loaded again", {Load, Edit, Load}, false},
    };
    // After a save the file holds the edited picture, so undoing that edit makes the two differ
    // again. A turn by no angle keeps the answer as it was: false after a load, true after an
    // edit.
    for (const auto &c : cases) {
        PictureEditor editor;
        for (const Step step : c.steps) {
            switch (step) {
                case Load:
                    editor.load(test::noiseImage(20, 10, 1, imaging::kFormat24));
                    break;
                case Edit:
                    editor.mirror();
                    break;
                case Undo:
                    editor.rollback();
                    break;
                case NoTurn:
                    editor.rotateAngle(0);
                    break;
                case Saved:
                    editor.markSaved();
                    break;
            }
        }
        EXPECT_EQ(editor.modified(), c.modified) << c.name;
    }
}

TEST(PictureEditor, StampedTextLayout) {
    TRecTextDrawSetting s;
    s.HorzJustify = QStringLiteral("RightJustify");
    s.VertJustify = QStringLiteral("BottomJustify");
    s.MarginLeftRight = 5;
    s.MarginTopBottom = 5;
    const StampLayout right = LayoutStampedText(s, QSize(200, 100), {40}, 20);
    EXPECT_EQ(right.lineX.front() + 1, 151);  // 200 − 40 − 5 − 5, plus 1
    EXPECT_EQ(right.firstLineY + 1, 71);      // 100 − 10 − 20, plus 1
    s.HorzJustify = QStringLiteral("CenterJustify");
    s.VertJustify = QStringLiteral("CenterJustify");
    const StampLayout centre = LayoutStampedText(s, QSize(200, 100), {41}, 21);
    // (200 − 41) / 2 = 79.5 and, below, (100 − 21) / 2 = 39.5; both lose their half.
    EXPECT_EQ(centre.lineX.front(), 79);
    EXPECT_EQ(centre.firstLineY, 39);
}

TEST(PictureEditor, StampingDrawsTheBoxAndKeepsTheRest) {
    PictureEditor editor;
    QImage white(120, 80, imaging::kFormat24);
    white.fill(Qt::white);
    editor.load(white);
    TRecTextDrawSetting s;
    s.TextLeft = 10;
    s.TextTop = 10;
    s.TextWidth = 60;
    s.TextHeight = 30;
    s.Lines = QStringList{QStringLiteral("■")};
    s.TextFont.size = 12;
    // Red is in the lowest byte here, the reverse of QRgb, where the lowest byte is blue.
    s.TextFont.color = 0x0000FF;  // red
    s.BackAlpha = false;          // a black box
    editor.stampText(s, 100);
    const QImage &p = editor.picture();
    EXPECT_EQ(p.format(), imaging::kFormat24);
    EXPECT_EQ(p.pixel(5, 5), qRgb(255, 255, 255));  // outside the box
    // The box covers x 10 to 69 and y 10 to 39, so this is just inside its lower right corner,
    // away from the text.
    EXPECT_EQ(p.pixel(68, 38), qRgb(0, 0, 0));      // box background
    // Where the glyph lands and how its edges are smoothed depend on the font, so any clearly red
    // pixel in the box will do.
    bool red = false;
    for (int y = 10; y < 40 && !red; ++y)
        for (int x = 10; x < 70 && !red; ++x) red = qRed(p.pixel(x, y)) > 200 && qGreen(p.pixel(x, y)) < 60;
    EXPECT_TRUE(red);
    EXPECT_TRUE(editor.canRollback());
}

}  // namespace
}  // namespace qm::view

#include "imaging/img_util.h"
#include "imaging/zek_img_load.h"
#include "view/picture_saver.h"

#include <QFile>

namespace qm::view {
namespace {

TEST(PictureSaver, WritesByExtensionAndLosesNothingOnFailure) {
    test::Sandbox box;
    const QImage picture = test::noiseImage(33, 21, 9, imaging::kFormat24);
    const struct {
        const char *name;
        imaging::TFileKind kind;
    } cases[] = {{"a.bmp", imaging::fkBitmap},
                 {"b.JPG", imaging::fkJpeg},
                 {"c.jpe", imaging::fkUnknown},
                 {"d.gif", imaging::fkHooked},
                 {"e.png", imaging::fkHooked}};
    for (const auto &c : cases) {
        const QString path = box.path(QString::fromLatin1(c.name));
        ASSERT_EQ(SaveImage(picture, 24, path), SaveResult::Saved) << c.name;
        imaging::TImgUtil util;
        imaging::TZekImgLoad hook;
        util.Hook = &hook;
        util.GetType = imaging::igtNormal;
        ASSERT_EQ(util.LoadFile(path, 0, 0), 0) << c.name;
        EXPECT_EQ(util.FileKind, c.kind) << c.name;
        // c.jpe is saved and LoadFile returns 0 for it, but its kind comes back as unknown, so no
        // picture size is expected.
        if (c.kind != imaging::fkUnknown) {
            EXPECT_EQ(util.Bitmap.size(), QSize(33, 21)) << c.name;
        }
    }
    // Lossless formats keep every pixel.
    imaging::TImgUtil util;
    imaging::TZekImgLoad hook;
    util.Hook = &hook;
    util.GetType = imaging::igtNormal;
    ASSERT_EQ(util.LoadFile(box.path(QStringLiteral("a.bmp")), 0, 0), 0);
    // Only the BMP is compared pixel by pixel: JPEG is lossy, and a GIF frame holds at most 256
    // colours.
    EXPECT_EQ(util.Bitmap, picture);

    // A file already stands under the refused name, to show that an unknown extension is turned
    // down before the old content is touched.
    const QString old = box.write(QStringLiteral("keep.tga"), "old");
    QString error;
    EXPECT_EQ(SaveImage(picture, 24, old, &error), SaveResult::UnknownExtension);
    EXPECT_EQ(error, QString::fromUtf16(kUnknownSaveTypeMessage));
    EXPECT_EQ(box.read(QStringLiteral("keep.tga")), QByteArray("old"));
    // Missing folders are not created; the save reports a failure instead.
    EXPECT_EQ(SaveImage(picture, 24, box.path(QStringLiteral("no/such/folder/x.png"))), SaveResult::WriteFailed);
}

}  // namespace
}  // namespace qm::view

#include "view/comment_box.h"

namespace qm::view {
namespace {

TEST(CommentBox, WhenAndWhere) {
    EXPECT_TRUE(ShouldDrawComment(100, 80, QStringLiteral("x")));
    // Each refusal has a single cause: here 125 where 100 passed, next 79 where 80 passed, and
    // last the empty text.
    EXPECT_FALSE(ShouldDrawComment(125, 600, QStringLiteral("x")));
    EXPECT_FALSE(ShouldDrawComment(50, 79, QStringLiteral("x")));
    EXPECT_FALSE(ShouldDrawComment(50, 600, QString()));

    QImage shown(300, 200, imaging::kFormat32);
    shown.fill(Qt::white);
    TRecCommnetSetting setting;
    setting.FontName = QStringLiteral("ＭＳ Ｐゴシック");
    setting.FontSize = 12;
    setting.FrameColor = 0x000000;
    setting.FrameAlpha = 0;  // opaque frame colour
    const CommentBox wide = BuildCommentBox(shown, QStringLiteral("夕日\n二行目"), setting);
    // Without FrameJustify the box spans the picture less 10 on each side: 300 − 20 = 280.
    EXPECT_EQ(wide.rect.width(), 280);
    EXPECT_EQ(wide.rect.left(), 10);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge.
    EXPECT_EQ(wide.rect.bottom() + 1, 200 - 10);
    EXPECT_EQ(wide.image.pixel(2, 2) & 0xFFFFFF, 0u);  // (255 × black + 1 × white) >> 8 = 0
    // Now the box shrinks to its text and is centred. The setting is shared, so this and the new
    // alpha also hold for the box built at twice the scale.
    setting.FrameJustify = true;
    setting.FrameAlpha = 100;  // the picture only
    const CommentBox narrow = BuildCommentBox(shown, QStringLiteral("夕日"), setting);
    EXPECT_LT(narrow.rect.width(), 100);
    EXPECT_EQ(narrow.rect.left(), (300 - narrow.rect.width()) / 2);
    EXPECT_EQ(narrow.image.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    // On a screen of twice the pixels the box, its text and margins are twice as large in the
    // picture shown there, so they keep their size on the screen.
    const CommentBox twice = BuildCommentBox(shown, QStringLiteral("夕日"), setting, 2.0);
    EXPECT_EQ(twice.rect.height(), 2 * narrow.rect.height());
    // Text widths need not double exactly with the font size, hence the tolerance of 2, while the
    // height must match.
    EXPECT_NEAR(twice.rect.width(), 2 * narrow.rect.width(), 2);
    EXPECT_EQ(twice.rect.bottom() + 1, 200 - 20);
}

TEST(CommentBox, LongLinesAreCutByWholeCharacters) {
    const auto measure = [](const QString &t) { return int(t.size()) * 10; };  // 10 px per code unit
    // Exactly as wide as the limit still fits, so nothing is cut.
    EXPECT_EQ(FitLine(QStringLiteral("abc"), 30, measure), QStringLiteral("abc"));
    // The dots take 30 of the 60 px, which leaves room for three letters.
    EXPECT_EQ(FitLine(QStringLiteral("abcdefgh"), 60, measure), QStringLiteral("abc..."));
    // 😀 is two code units, so the text measures 60 px and must be cut; the dots take 30 of the 50
    // and leave 20 for ab.
    EXPECT_EQ(FitLine(QStringLiteral("ab😀cd"), 50, measure), QStringLiteral("ab..."));  // never half of 😀
}

}  // namespace
}  // namespace qm::view
