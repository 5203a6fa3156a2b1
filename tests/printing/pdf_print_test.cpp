// The PDF printer writes real documents: a picture at its place on the
// page, index cells where the layout puts them, each index page its own
// file, an unreadable picture ending the run with the pages before it kept,
// and an unwritable file leaving nothing behind.

#include "printing/index_print.h"
#include "printing/print_device.h"
#include "printing/print_geometry.h"
#include "support/pdf_pages.h"
#include "support/test_support.h"

#include <QDir>
#include <QPageLayout>
#include <QPainter>

#include <gtest/gtest.h>

namespace qm::printing {
namespace {

// A4 upright without margins: the PDF printer's page.
QPageLayout a4() {
    // With margins of zero the page's pixels cover the whole sheet, so positions in these tests
    // are measured from the paper's edge.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

const QRgb kWhite = qRgb(255, 255, 255);

QImage filled(QSize size, QRgb rgb) {
    // A new QImage has undefined content until it is filled.
    QImage image(size, QImage::Format_RGB32);
    image.fill(rgb);
    return image;
}

// Picture n of an index run: one of three colours.
QRgb colourOf(int n) {
    // In four columns the neighbours across differ by 1 and those below by 4, neither a multiple
    // of 3, so adjacent cells have different colours and a swapped picture is noticed.
    static const QRgb colours[] = {qRgb(220, 0, 0), qRgb(0, 160, 0), qRgb(0, 0, 220)};
    return colours[n % 3];
}

// The names depend on the index alone, so a second call with the same box writes the same files
// again with the same content.
QStringList pictures(const test::Sandbox &box, int count) {
    QStringList files;
    for (int n = 0; n < count; ++n)
        files.append(box.write(QStringLiteral("p%1.bmp").arg(n, 2, 10, QLatin1Char('0')),
                               test::encodedAs(filled({40, 30}, colourOf(n)), "BMP")));
    return files;
}

TEST(PdfPrinter, PageIsA4At600Dpi) {
    // Just the page size is asked for, so nothing is printed to this name. A4 is 210 x 297 mm,
    // which at 600 dpi gives about 4960.6 x 7015.7; the tolerance of 2 allows for rounding.
    const PdfFileDevice device(QStringLiteral("unused.pdf"), a4());
    const QSize page = device.pagePixels();
    EXPECT_NEAR(page.width(), 4960, 2);
    EXPECT_NEAR(page.height(), 7016, 2);
}

TEST(PdfPrinter, PictureStandsInItsTargetRectangle) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("picture.pdf"), a4());
    const QImage red = filled({640, 480}, qRgb(255, 0, 0));
    // The offsets 100 and 50 become the left and top edges. The picture grows fivefold, to 3200 x
    // 2400, so the right edge is 100 + 3200 = 3300 and the bottom 50 + 2400 = 2450.
    const Edges target = PrintTarget(red.size(), device.pagePixels(), {PrintSize::Normal, false, 100, 50});
    ASSERT_EQ(target, (Edges{100, 50, 3300, 2450}));
    // The callback's result decides the document's fate: true keeps it, false drops it, as
    // DroppedDocumentWritesNothing shows.
    ASSERT_TRUE(device.printDocument(QStringLiteral("Quillmere Viewer - picture.bmp"), [&](QPainter &painter) {
        painter.drawImage(QRect(target.left, target.top, target.width(), target.height()), red);
        return true;
    })) << device.errorString().toStdString();
    ASSERT_EQ(device.written(), QStringList{box.path("picture.pdf")});
    EXPECT_EQ(test::PdfInfo(box.path("picture.pdf"), "Title"), QStringLiteral("Quillmere Viewer - picture.bmp"));

    // At 60 dpi every page pixel here is ten device pixels.
    const QImage page = test::RenderPdfPage(box.path("picture.pdf"));
    ASSERT_FALSE(page.isNull());
    // In the rendered page the target runs from (10, 5) to (330, 245). Two probes lie just inside
    // opposite corners, two just outside them and one far below, so a wrong place or size shows.
    EXPECT_TRUE(test::Near(page.pixel(12, 7), qRgb(255, 0, 0)));
    EXPECT_TRUE(test::Near(page.pixel(327, 242), qRgb(255, 0, 0)));
    EXPECT_TRUE(test::Near(page.pixel(8, 3), kWhite));
    EXPECT_TRUE(test::Near(page.pixel(333, 248), kWhite));
    EXPECT_TRUE(test::Near(page.pixel(200, 400), kWhite));
}

TEST(PdfPrinter, DroppedDocumentWritesNothing) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("dropped.pdf"), a4());
    EXPECT_FALSE(device.printDocument(QStringLiteral("t"), [](QPainter &) { return false; }));
    // Hidden files are listed as well, so a temporary file left behind would be noticed.
    EXPECT_TRUE(QDir(box.path("")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(PdfPrinter, UnwritablePathSaysSoAndLeavesNoFile) {
    const test::Sandbox box;
    QDir(box.path("")).mkdir(QStringLiteral("taken.pdf"));  // a folder has the name
    PdfFileDevice device(box.path("taken.pdf"), a4());
    EXPECT_FALSE(device.printDocument(QStringLiteral("t"), [](QPainter &) { return true; }));
    EXPECT_TRUE(device.errorString().contains(box.path("taken.pdf"))) << device.errorString().toStdString();
    // The folder taken.pdf is still there but is not listed, since QDir::Files leaves out folders;
    // an empty list means no leftover file.
    EXPECT_TRUE(QDir(box.path("")).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // Missing parent folders are not created; the print fails with a message instead.
    PdfFileDevice missing(box.path("no/such/folder/out.pdf"), a4());
    EXPECT_FALSE(missing.printDocument(QStringLiteral("t"), [](QPainter &) { return true; }));
    EXPECT_FALSE(missing.errorString().isEmpty());
}

// The picture's middle in cell n, in pixels of a page rendered at 60 dpi.
QPoint pictureMiddle(const CellLayout &layout, int n) {
    // Uses the same layout functions as the cell tests and works in device pixels at 600 dpi. Only
    // the final sum is divided by 10, so rounding happens once.
    const int h = IndexNameHeight();
    const QSize box = CellPictureBox(layout.side, h);
    // 4:3 pictures fill the box's width.
    const QSize picture(box.width(), layout.side * 3 / 4);
    const QPoint at = CellPicturePlace(layout.side, picture, h);
    return (layout.cell(n) + at + QPoint(picture.width() / 2, picture.height() / 2)) / 10;
}

TEST(IndexPrint, TwentyFivePicturesOnTwentyFourPlacesMakeTwoDocuments) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("index.pdf"), a4());
    IndexRun run;
    run.files = pictures(box, 25);
    int placed = 0;
    // The callback receives a running number over the whole run; it ends at 25 and does not start
    // again with the second document.
    const IndexRunResult result = PrintIndex(run, device, [&](int n) { placed = n; });
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(result.documents, 2);
    EXPECT_EQ(placed, 25);
    ASSERT_EQ(device.written(), (QStringList{box.path("index.pdf"), box.path("index_2.pdf")}));
    EXPECT_EQ(test::PdfInfo(box.path("index.pdf"), "Title"), IndexDocumentTitle());

    // The layout is worked out again from the same page and settings, which tells where each
    // picture has to be.
    const CellLayout layout = LayOutIndexPage(device.pagePixels(), run.settings);
    const QImage first = test::RenderPdfPage(box.path("index.pdf"));
    ASSERT_FALSE(first.isNull());
    for (int n = 0; n < 24; ++n)
        EXPECT_TRUE(test::Near(first.pixel(pictureMiddle(layout, n)), colourOf(n))) << "cell " << n;
    // Between the cells the page stays white.
    EXPECT_TRUE(test::Near(first.pixel(layout.cell(1) / 10 - QPoint(1, 0)), kWhite));

    const QImage second = test::RenderPdfPage(box.path("index_2.pdf"));
    // Picture 24 opens the second document in cell 0, in the colour of 24 % 3 = 0. Cell 1 has no
    // picture left and stays white.
    EXPECT_TRUE(test::Near(second.pixel(pictureMiddle(layout, 0)), colourOf(24)));
    EXPECT_TRUE(test::Near(second.pixel(pictureMiddle(layout, 1)), kWhite));
}

TEST(IndexPrint, LandscapeTurnsEveryCell) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("across.pdf"), a4());
    IndexRun run;
    run.files = pictures(box, 2);
    run.settings.landscape = true;
    ASSERT_TRUE(PrintIndex(run, device).ok());
    const CellLayout layout = LayOutIndexPage(device.pagePixels(), run.settings);
    const int h = IndexNameHeight();
    // The size before the turn: a 4:3 picture takes the whole side in width and three quarters of
    // it in height.
    const QSize picture(layout.side, layout.side * 3 / 4);
    const int above = CellPicturePlace(layout.side, picture, h).y();  // white above the upright picture
    const QImage page = test::RenderPdfPage(box.path("across.pdf"));
    for (int n = 0; n < 2; ++n) {
        // Turned a quarter counter-clockwise, the strip above the picture is now at the cell's left.
        const QPoint cell = layout.cell(n);
        // This point is halfway down the cell and near its left edge. In an unturned cell it would
        // lie on the picture, so white here shows that the turn took place.
        EXPECT_TRUE(test::Near(page.pixel((cell + QPoint(above / 2, layout.side / 2)) / 10), kWhite)) << n;
        EXPECT_TRUE(
            test::Near(page.pixel((cell + QPoint(above + picture.height() / 2, layout.side / 4)) / 10), colourOf(n)))
            << n;
    }
}

TEST(IndexPrint, UnreadablePictureEndsTheRunAndKeepsEarlierPages) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("index.pdf"), a4());
    IndexRun run;
    // Two places per page divide the five files into p00 and p01, then p02 and the broken one,
    // then one more. The first document is finished before the failure; the second is dropped
    // although p02 could be read.
    run.settings.columns = 2;
    run.settings.rows = 1;
    run.files = pictures(box, 3);
    run.files.append(box.write("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a picture", 20)));
    // A readable picture after the broken one shows that the run ends there and does not skip
    // ahead.
    run.files.append(pictures(box, 1));
    const IndexRunResult result = PrintIndex(run, device);
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains(QStringLiteral("broken.jpg"))) << result.error.toStdString();
    EXPECT_EQ(result.documents, 1);
    EXPECT_EQ(device.written(), QStringList{box.path("index.pdf")});
    EXPECT_FALSE(QFileInfo::exists(box.path("index_2.pdf")));
}

TEST(IndexPrint, MissingPictureIsUnreadableToo) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("index.pdf"), a4());
    IndexRun run;
    // The failure comes on the very first page, so no document is counted and not even index.pdf
    // may be left.
    run.files = QStringList{box.path("gone.jpg")};
    const IndexRunResult result = PrintIndex(run, device);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.documents, 0);
    EXPECT_TRUE(QDir(box.path("")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(IndexPrint, PageWithoutRoomForACellIsRefused) {
    const test::Sandbox box;
    PdfFileDevice device(box.path("index.pdf"), a4());
    IndexRun run;
    run.files = pictures(box, 1);
    // The margins count only when centring is off. A left margin of 99999 on a page about 4960
    // wide makes the cell's side negative, and PrintIndex has to give up before any document.
    run.settings.centred = false;
    run.settings.marginLeft = 99999;
    const IndexRunResult result = PrintIndex(run, device);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.documents, 0);
}

TEST(IndexPrint, LaterDocumentsNeverReplaceAFile) {
    const test::Sandbox box;
    // Takes the name the second document would normally get.
    const QString kept = box.write("index_2.pdf", "someone else's");
    PdfFileDevice device(box.path("index.pdf"), a4());
    IndexRun run;
    // One place per page turns two pictures into two documents.
    run.settings.columns = run.settings.rows = 1;
    run.files = pictures(box, 2);
    ASSERT_TRUE(PrintIndex(run, device).ok());
    EXPECT_EQ(test::readFile(kept), QByteArray("someone else's"));
    EXPECT_EQ(device.written().size(), 2);
    // The second document has to go to another name; which one is left open here.
    EXPECT_NE(device.written().at(1), kept);
}

}  // namespace
}  // namespace qm::printing
