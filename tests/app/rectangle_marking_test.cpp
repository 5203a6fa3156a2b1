// The rectangle marked in the image mode: seen wherever it acts, also after
// the rectangle mode is left and on the next picture.

#include "app/ui/main_window.h"
#include "imaging/codecs/bmp_codec.h"
#include "imaging/pixels/bitmap.h"
#include "support/test_support.h"
#include "view/ui/zek_image_area.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::app {
namespace {

constexpr QRect kMarked(10, 10, 30, 20);

// Whether the frame of kMarked shows over the picture: its line inverts what lies under it, the
// pixels beside it are the picture's.
bool frameShows(view::TZekImageArea &area) {
    area.repaint();
    const QImage shown = area.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = area.DisplayBitmap().convertToFormat(QImage::Format_RGB32);
    const auto inverted = [](QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); };
    const QPoint onLine(kMarked.left() + 5, kMarked.top()), inside(kMarked.left() + 5, kMarked.top() + 5);
    return shown.pixel(onLine) == inverted(picture.pixel(onLine)) && shown.pixel(inside) == picture.pixel(inside);
}

bool isGrey(QRgb c) {
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

TEST(RectangleMarking, TheMarkedRectangleStaysVisibleAndIsWhatFiltersChange) {
    test::Sandbox box;
    for (int i = 0; i < 2; ++i)
        box.write(QStringLiteral("p%1.bmp").arg(i),
                  imaging::EncodeBmp(test::noiseImage(120, 80, unsigned(i + 7), imaging::kFormat24), 24));
    TQuillmereViewerForm window(test::makeProgramFolder(box),
                                shell::ParseCommandLine({box.path(QStringLiteral("p0.bmp"))}, QStringLiteral("/")));
    window.show();
    QApplication::setActiveWindow(&window);  // shortcuts are the active window's
    view::TZekImageArea &area = *window.imageArea();
    window.action(QStringLiteral("ProcOrgSize"))->trigger();  // the area's pixels are the picture's

    QTest::keyClick(&window, Qt::Key_Space, Qt::ControlModifier);  // rectangle mode on
    ASSERT_TRUE(window.action(QStringLiteral("RectMode"))->isChecked());
    QTest::mousePress(&area, Qt::LeftButton, {}, kMarked.topLeft());
    QTest::mouseMove(&area, kMarked.topLeft() + QPoint(kMarked.width(), kMarked.height()));
    QTest::mouseRelease(&area, Qt::LeftButton, {}, kMarked.topLeft() + QPoint(kMarked.width(), kMarked.height()));
    ASSERT_EQ(area.GetSelectRect(), kMarked);
    EXPECT_TRUE(frameShows(area));

    QTest::keyClick(&window, Qt::Key_Space, Qt::ControlModifier);  // rectangle mode off: dragging scrolls again
    ASSERT_FALSE(window.action(QStringLiteral("RectMode"))->isChecked());
    EXPECT_EQ(area.DefaultCursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(frameShows(area)) << "the rectangle acts but is not shown";

    QTest::keyClick(&window, Qt::Key_Right);  // the next picture: the rectangle is still marked, and shown
    area.WaitUntilShown();
    ASSERT_TRUE(window.currentTarget().endsWith(QStringLiteral("p1.bmp")));
    EXPECT_TRUE(frameShows(area));

    const QImage before = area.ImageBitmap();
    window.action(QStringLiteral("FilterMonochrome"))->trigger();
    const QImage after = area.ImageBitmap();
    for (const QPoint at : {QPoint(15, 15), QPoint(35, 25)}) EXPECT_TRUE(isGrey(after.pixel(at)));
    for (const QPoint at : {QPoint(5, 5), QPoint(60, 50), QPoint(100, 70)})
        EXPECT_EQ(after.pixel(at), before.pixel(at));
}

}  // namespace
}  // namespace qm::app
