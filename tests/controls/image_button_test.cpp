/*
 * Drives an image button through hover, leave and click, then reads the weight of its veil and the
 * blended picture. Events only start a fade; each step is made by an explicit tick(), so the
 * results do not depend on time. The shared fixture puts a black veil with neutral weight 100 over
 * a white picture, and a step changes the weight by 10.
 */
#include "controls/ui/zek_image_button.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::controls {
namespace {

struct Button {
    TZekImageButton button;
    Button() {
        QImage white(32, 31, QImage::Format_RGB32);
        white.fill(Qt::white);
        button.SetPictures(white);
        button.resize(32, 31);
        button.setNeutralAlpha(100);
        button.setBackColor(Qt::black);
    }
    void enter() {
        // Sent straight to the widget, so no real pointer has to move.
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&button, &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &event);
    }
};

TEST(ImageButton, FadesIntoTheVeilOnEnterAndOutOnLeave) {
    Button b;
    b.enter();
    EXPECT_TRUE(b.button.isFading());
    b.button.tick();
    EXPECT_EQ(b.button.veilWeight(), 110);  // one step past the neutral weight
    // White under a black veil of weight 110: (110 × 0 + 146 × 255) >> 8.
    EXPECT_EQ(qRed(b.button.shownImage().pixel(3, 3)), 145);
    b.button.tick();  // stopping
    EXPECT_FALSE(b.button.isFading());
    b.leave();
    int ticks = 0;
    // The limit of 50 ends the loop if a fade never stops.
    while (b.button.isFading() && ticks < 50) {
        b.button.tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 12);  // eleven steps of 10 down to 0, then the stop
    EXPECT_EQ(b.button.veilWeight(), 0);
    EXPECT_EQ(b.button.shownImage().pixel(3, 3), qRgb(255, 255, 255));
}

TEST(ImageButton, DisabledAndUnfadedButtonsStayStill) {
    Button disabled;
    disabled.button.setBtnEnable(false);
    disabled.enter();
    EXPECT_FALSE(disabled.button.isFading());
    EXPECT_FALSE(disabled.button.isEnabled());

    Button none;
    none.button.setAlphaType(atNone);
    none.enter();
    none.leave();
    EXPECT_FALSE(none.button.isFading());
    QTest::mouseClick(&none.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(none.button.isFading());
}

TEST(ImageButton, ClickFlashesOnlyWhenReleasedInside) {
    Button b;
    QSignalSpy clicked(&b.button, &QAbstractButton::clicked);
    QTest::mouseClick(&b.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(b.button.isFading());
    // The click puts the veil at the neutral weight at once, before any tick.
    EXPECT_EQ(b.button.veilWeight(), 100);

    Button outside;
    QTest::mousePress(&outside.button, Qt::LeftButton, {}, QPoint(5, 5));
    // The button is 32 wide, so x 60 lies outside it.
    QTest::mouseRelease(&outside.button, Qt::LeftButton, {}, QPoint(60, 5));
    EXPECT_FALSE(outside.button.isFading());

    Button quiet;
    quiet.button.setAlphaState(false);
    QTest::mouseClick(&quiet.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(quiet.button.isFading());
}

// This type runs the other way: hovering lowers the weight from 100 to 90, and leaving brings it
// back up to 100.
TEST(ImageButton, BackToBaseFadesOutWhileHovered) {
    Button b;
    b.button.setAlphaType(atBackToBase);
    b.enter();
    b.button.tick();
    EXPECT_EQ(b.button.veilWeight(), 90);
    b.leave();
    b.button.tick();
    EXPECT_EQ(b.button.veilWeight(), 100);
    EXPECT_EQ(b.button.fadeState(), 2);
}

}  // namespace
}  // namespace qm::controls
