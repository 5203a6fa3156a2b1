// Making contact sheets: files, numbering, pictures and text on the sheet,
// the background with its brightness, and failures that keep what was written.

#include "contactsheet/sheet_maker.h"
#include "contactsheet/sheet_painter.h"
#include "imaging/decorated_text.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>

namespace qm::contactsheet {
namespace {

// RGB32 has no transparency, so the pixels read back equal the qRgb value they were filled with.
QImage solid(int w, int h, QRgb rgb) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

// A folder of `count` small BMP pictures "pNNN.bmp", each of one colour.
QStringList pictures(const test::Sandbox &box, int count, QRgb rgb = qRgb(0, 0, 255)) {
    // The number is padded to three digits, giving p000.bmp, p001.bmp and so on, and the list
    // keeps that order, which is the order of the cells. The 4:3 shape matters to the pixel tests:
    // 16 × 12 grows to 80 × 60.
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(box.write(QStringLiteral("pics/p%1.bmp").arg(i, 3, 10, QLatin1Char('0')),
                               test::encodedAs(solid(16, 12, rgb), "BMP")));
    return files;
}

// Sheets go into the same folder as the pictures, so a run really meets its earlier output there.
// All other settings stay at their defaults until a test changes them.
SheetRun runIn(const test::Sandbox &box, const QStringList &files) {
    SheetRun run;
    run.files = files;
    run.settings.outputFolder = box.path(QStringLiteral("pics"));
    return run;
}

// The sandbox's path is not known beforehand, so only the file names are compared.
QStringList names(const QStringList &paths) {
    QStringList result;
    for (const QString &path : paths) result.append(QFileInfo(path).fileName());
    return result;
}

// Brings the file to one pixel format, whatever depth it was saved with, before pixels are
// compared with qRgb values.
QImage readSheet(const QString &path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

TEST(ContactSheetMaker, ThirtyOnTheDefaultsWithNamesMakeOneSheet) {
    test::Sandbox box;
    SheetRun run = runIn(box, pictures(box, 30));
    run.settings.namesOn = true;
    std::vector<int> progress;
    const SheetRunResult result = MakeContactSheets(run, [&](int rows) { progress.push_back(rows); });
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(names(result.written), QStringList{QStringLiteral("ContactSheet.jpg")});
    EXPECT_EQ(QImage(result.written.front()).size(), QSize(1024, 768));
    // Must be fatal: back() below may not be called on an empty vector.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The last report has to reach the total that ProgressSteps announces for the same run, or a
    // progress bar scaled to it would not end full.
    EXPECT_EQ(progress.back(), ProgressSteps(run));
}

// Thirty pictures fill 12 + 12 + 6 cells. Were the earlier sheet placed as well, there would be
// 31, and the seventh cell of the last sheet would no longer be grey.
TEST(ContactSheetMaker, LargeThumbnailsMakeNumberedSheetsAndEarlierSheetsAreLeftOff) {
    test::Sandbox box;
    QStringList files = pictures(box, 30);
    // An earlier sheet in the folder: red, so it would show if it were placed.
    files.prepend(box.write(QStringLiteral("pics/ContactSheet_001.jpg"), test::makeJpeg(64, 48, 3)));
    SheetRun run = runIn(box, files);
    run.settings.thumbSize = 210;
    // A bitmap keeps colours exactly; JPEG compression could shift them and break the pixel
    // comparisons.
    run.settings.format = QStringLiteral("BMP");
    const SheetRunResult result = MakeContactSheets(run);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(names(result.written),
              (QStringList{"ContactSheet_001.bmp", "ContactSheet_002.bmp", "ContactSheet_003.bmp"}));
    // 12 a sheet: the last holds 6, so its seventh cell (second row, third place) is empty.
    const QImage last = readSheet(result.written.back());
    // A cell is 210 + 6 = 216 wide, so 108 leads to its middle. The next cell is 222 further on,
    // and the second row starts at y 245.
    EXPECT_EQ(last.pixel(23 + 108, 23 + 108), qRgb(0, 0, 255));             // first cell: a picture
    EXPECT_EQ(last.pixel(23 + 222 + 108, 245 + 108), qRgb(0, 0, 255));      // sixth cell
    EXPECT_EQ(last.pixel(23 + 444 + 108, 245 + 108), qRgb(128, 128, 128));  // seventh: the sheet
    // The old sheet shares its number with a new one but not its extension, so it has to survive
    // the run.
    EXPECT_TRUE(QFileInfo::exists(box.path(QStringLiteral("pics/ContactSheet_001.jpg"))));
}

TEST(ContactSheetMaker, CellsWithAndWithoutThumbnailBackground) {
    test::Sandbox box;
    SheetRun run = runIn(box, pictures(box, 2));
    run.settings.format = QStringLiteral("BMP");
    // Green reads the same whether red or blue comes first, so this test does not depend on the
    // order of the colour bytes.
    run.settings.thumbColor = 0x00FF00;  // green
    ASSERT_TRUE(MakeContactSheets(run).ok());
    QImage sheet = readSheet(box.path(QStringLiteral("pics/ContactSheet.bmp")));
    // The 16 × 12 picture is enlarged into 80 × 60, centred on the 86 × 86 cell at (23, 23).
    EXPECT_EQ(sheet.pixel(23, 23), qRgb(0, 255, 0));
    // The margins inside the cell are (86 - 80) / 2 = 3 and (86 - 60) / 2 = 13, so the picture
    // covers offsets 3 to 82 across and 13 to 72 down. The pixels checked lie just outside and
    // just inside two opposite corners.
    EXPECT_EQ(sheet.pixel(23 + 2, 23 + 12), qRgb(0, 255, 0));
    EXPECT_EQ(sheet.pixel(23 + 3, 23 + 13), qRgb(0, 0, 255));
    EXPECT_EQ(sheet.pixel(23 + 82, 23 + 72), qRgb(0, 0, 255));
    EXPECT_EQ(sheet.pixel(23 + 83, 23 + 73), qRgb(0, 255, 0));
    EXPECT_EQ(sheet.pixel(22, 23), qRgb(128, 128, 128));
    EXPECT_EQ(sheet.pixel(115, 23), qRgb(0, 255, 0));  // the second cell

    // The second run writes to the same path and has to replace the first sheet, which is why the
    // file is read again.
    run.settings.noThumbBackground = true;
    ASSERT_TRUE(MakeContactSheets(run).ok());
    sheet = readSheet(box.path(QStringLiteral("pics/ContactSheet.bmp")));
    // Centred in the 80 × 80 box at (20, 23): rows 33 … 92.
    EXPECT_EQ(sheet.pixel(20, 32), qRgb(128, 128, 128));
    // The picture is as wide as the box, 20 to 99, and (80 - 60) / 2 = 10 pixels lower than its
    // top at 23.
    EXPECT_EQ(sheet.pixel(20, 33), qRgb(0, 0, 255));
    EXPECT_EQ(sheet.pixel(99, 92), qRgb(0, 0, 255));
    EXPECT_EQ(sheet.pixel(100, 92), qRgb(128, 128, 128));
    EXPECT_EQ(sheet.pixel(109, 33), qRgb(0, 0, 255));  // the second box
}

// The bytes start like a JPEG but hold no picture. Such a file must not fail the run: its box is
// filled with an icon instead.
TEST(ContactSheetMaker, UndecodablePictureShowsItsIcon) {
    test::Sandbox box;
    const QString broken = box.write(QStringLiteral("pics/broken.jpg"), QByteArray("\xFF\xD8 not a picture", 16));
    SheetRun run = runIn(box, {broken});
    run.settings.format = QStringLiteral("BMP");
    run.settings.noThumbBackground = true;
    const SheetRunResult result = MakeContactSheets(run);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QImage sheet = readSheet(result.written.front());
    // The icon's look is not pinned; it is enough that more than 100 of the 6400 pixels in the 80
    // × 80 box differ from the sheet's grey.
    int drawn = 0;
    for (int y = 23; y < 103; ++y)
        for (int x = 20; x < 100; ++x) drawn += sheet.pixel(x, y) != qRgb(128, 128, 128);
    EXPECT_GT(drawn, 100);
}

// Rows of `sheet` within [top, bottom) where some pixel differs from `background`.
std::vector<int> inkedRows(const QImage &sheet, QRect area, QRgb background) {
    std::vector<int> rowsWithInk;
    // QRect's bottom() and right() are the last row and column inside the area, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (sheet.pixel(x, y) != background) {
                // One differing pixel settles the row, so each row is listed once and the result
                // is ascending; callers rely on that for front() and back().
                rowsWithInk.push_back(y);
                break;
            }
    return rowsWithInk;
}

TEST(ContactSheetPainter, EmptyMiddleLineIsAGap) {
    ContactSheetSettings s;
    s.width = 300;
    s.height = 200;
    s.textOn = true;
    s.text = QStringLiteral("ABC\n\nDEF");
    s.textStyle.decoration = imaging::dtsPlain;
    s.textStyle.font.color = 0;  // black
    QImage sheet = MakeBaseSheet(s, {});
    DrawTextBlock(sheet, s);
    // Measured with the same font settings, because the height depends on the fonts of the
    // machine.
    const int lineHeight = QFontMetrics(imaging::toQFont(s.textStyle.font)).height();
    const QRgb grey = qRgb(128, 128, 128);
    const std::vector<int> ink = inkedRows(sheet, sheet.rect(), grey);
    ASSERT_FALSE(ink.empty());
    const int top = 5 + 1;
    for (const int y : ink) {
        SCOPED_TRACE(y);
        // Ink may lie in the first or the third line's band; any in the second would mean that the
        // empty line was dropped or drawn over.
        EXPECT_TRUE((y >= top && y < top + lineHeight) || (y >= top + 2 * lineHeight && y < top + 3 * lineHeight));
    }
    EXPECT_LT(ink.front(), top + lineHeight);
    EXPECT_GE(ink.back(), top + 2 * lineHeight);  // the third line is drawn below the gap

    // With the text switched off, drawing must leave the sheet equal to a fresh base sheet, even
    // though the text itself is still set.
    QImage unchecked = MakeBaseSheet(s, {});
    s.textOn = false;
    DrawTextBlock(unchecked, s);
    EXPECT_EQ(unchecked, MakeBaseSheet(s, {}));
}

TEST(ContactSheetPainter, LongNameStaysInItsLabel) {
    ContactSheetSettings s;
    s.width = 300;
    s.height = 200;
    s.noThumbBackground = true;
    s.names.font.color = 0;
    QImage sheet = MakeBaseSheet(s, {});
    const PlacedCell cell{0, 20, 23};
    DrawNameLabel(sheet, QStringLiteral("a_very_long_file_name_that_cannot_fit.jpg"), cell, s);
    // Without a thumbnail background the label begins right below the 80-pixel box, at 23 + 80 =
    // 103, yet it is 86 wide like a cell.
    const QRect label(20, 23 + 80, 86, NameLabelHeight(s));
    int inside = 0;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != qRgb(128, 128, 128)) {
                ASSERT_TRUE(label.contains(x, y)) << x << "," << y;
                ++inside;
            }
    // Without this check a label that draws nothing would pass.
    EXPECT_GT(inside, 0);
}

TEST(ContactSheetPainter, BackgroundCentredOrTiledWithBrightness) {
    ContactSheetSettings s;
    s.width = 20;
    s.height = 10;
    s.backgroundOn = true;
    s.backgroundFit = false;
    s.brightness = 2.0;
    const QImage picture = solid(4, 2, qRgb(100, 50, 20));
    QSize asked(-1, -1);
    // Records the box it is asked for and returns the 4 × 2 picture unscaled, so the test sees
    // both the request and the placing.
    const BackgroundLoader load = [&](const QString &, QSize box) {
        asked = box;
        return picture;
    };
    QImage sheet = MakeBaseSheet(s, load);
    EXPECT_TRUE(asked.isEmpty());
    // Centred on 20 × 10, the picture covers x 8 to 11 and y 4 to 5. Brightness 2.0 doubles each
    // channel, 100 to 200, and applies to the bare sheet too: 128 becomes 256, held at 255.
    EXPECT_EQ(sheet.pixel(8, 4), qRgb(200, 100, 40));
    EXPECT_EQ(sheet.pixel(11, 5), qRgb(200, 100, 40));
    EXPECT_EQ(sheet.pixel(7, 4), qRgb(255, 255, 255));  // the grey sheet doubled, clamped
    EXPECT_EQ(sheet.pixel(8, 6), qRgb(255, 255, 255));

    s.backgroundTiled = true;
    s.backgroundFit = true;
    s.brightness = 0.5;
    sheet = MakeBaseSheet(s, load);
    // With fitting on, the loader is asked for the whole sheet's size. It still returns the small
    // picture, so only tiling can colour the far corner at (19, 9).
    EXPECT_EQ(asked, QSize(20, 10));
    for (const QPoint p : {QPoint(0, 0), QPoint(19, 9), QPoint(13, 7)}) EXPECT_EQ(sheet.pixel(p), qRgb(50, 25, 10));

    s.backgroundOn = false;  // the group off: no picture, no brightness
    EXPECT_EQ(MakeBaseSheet(s, load).pixel(0, 0), qRgb(128, 128, 128));
}

// Three pictures make a single sheet, so the error names the file without a number.
TEST(ContactSheetMaker, UnwritableFolderSaysSo) {
    test::Sandbox box;
    SheetRun run = runIn(box, pictures(box, 3));
    run.settings.outputFolder = box.path(QStringLiteral("missing/folder"));
    const SheetRunResult result = MakeContactSheets(run);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains(QStringLiteral("ContactSheet.jpg"))) << result.error.toStdString();
    EXPECT_TRUE(result.written.isEmpty());
}

// Three pictures make four sheets here. The failure at the third ends the run: the first two stay
// on disk and in the result, and the fourth is not begun.
TEST(ContactSheetMaker, FailureKeepsTheSheetsWrittenBefore) {
    test::Sandbox box;
    SheetRun run = runIn(box, pictures(box, 3));
    run.settings.height = 120;  // one picture a sheet, the first sheet empty
    run.settings.format = QStringLiteral("BMP");
    // A folder where the third sheet would go cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(box.path(QStringLiteral("pics/ContactSheet_003.bmp"))));
    const SheetRunResult result = MakeContactSheets(run);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(names(result.written), (QStringList{"ContactSheet_001.bmp", "ContactSheet_002.bmp"}));
    for (const QString &path : result.written) EXPECT_EQ(QImage(path).size(), QSize(1024, 120));
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("pics/ContactSheet_004.bmp"))));
}

TEST(ContactSheetMaker, NamesThatLeaveTheFolderAreRefused) {
    test::Sandbox box;
    SheetRun run = runIn(box, pictures(box, 1));
    for (const QString &name : {QString(), QStringLiteral("../out"), QStringLiteral("..")}) {
        run.settings.fileName = name;
        EXPECT_FALSE(MakeContactSheets(run).ok()) << name.toStdString();
    }
    // The pictures lie in a subfolder, so the sandbox's top folder holds no file unless "../out"
    // was written there.
    EXPECT_EQ(QDir(box.path(QString())).entryList(QDir::Files), QStringList());
}

// A numbered sheet counts although the settings do not say how many sheets there will be. The
// extension follows the format, so the JPG does not count for BMP.
TEST(ContactSheetMaker, ExistingSheetIsNoticed) {
    test::Sandbox box;
    ContactSheetSettings s;
    s.outputFolder = box.path(QString());
    EXPECT_FALSE(SheetFileExists(s));
    box.write(QStringLiteral("ContactSheet_001.jpg"), "x");
    EXPECT_TRUE(SheetFileExists(s));
    s.format = QStringLiteral("BMP");
    EXPECT_FALSE(SheetFileExists(s));
}

}  // namespace
}  // namespace qm::contactsheet
