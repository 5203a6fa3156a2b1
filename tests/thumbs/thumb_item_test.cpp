/*
 * Drives a thumbnail cell without a window or a running timer: pictures are small solid images,
 * and AnimationStep is called by hand in place of timer ticks. A cell gets its picture first, then
 * its resting value through setBaseValue, then a state through SetEffectState, which starts or
 * stops the animation. Results are read from currentValue, animating and the pixels of CellBitmap,
 * and in two tests from the frames counted by a canvas.
 */
#include "thumbs/thumb_item.h"

#include "imaging/pixels/bitmap.h"

#include <gtest/gtest.h>

namespace qm {
namespace {
using imaging::colorFromTColor;

// Counts the frames drawn and ignores their position and image, as the tests read the pixels from
// CellBitmap.
struct RecordingCanvas : ThumbCanvas {
    int frames = 0;
    void drawCell(const QPoint &, const QImage &) override { ++frames; }
};

QImage solid(int w, int h, QColor color) {
    QImage image(w, h, imaging::kFormat24);
    image.fill(color);
    return image;
}

// Runs the animation to its end, returning the values shown.
std::vector<int> animate(TZekThumbItem &item) {
    std::vector<int> values;
    // The limit of 1000 steps turns an animation that never ends into a failed check instead of a
    // hanging test.
    for (int guard = 0; item.animating() && guard < 1000; ++guard) {
        item.AnimationStep();
        // The step that ends the animation is not recorded, so the end value appears once in the
        // list and not twice.
        if (item.animating()) values.push_back(item.currentValue());
    }
    return values;
}

TEST(ThumbItem, ComposeCentresAndClipsThePicture) {
    TZekThumbItem item;
    item.CellWidth = 4;
    item.CellHeight = 4;
    // TColor keeps red in the low byte; 0xFF0000 would be blue.
    item.BackColor = 0x0000FF;  // red
    // Wider and lower than the cell, so one picture covers both cases: (4 - 6) / 2 = -1 loses a
    // column on either side, and (4 - 2) / 2 = 1 leaves a row of BackColor above and below.
    QImage picture = solid(6, 2, Qt::blue);
    item.SetPictureFromBitmap(picture);
    ASSERT_EQ(item.CellBitmap.size(), QSize(4, 4));
    EXPECT_EQ(item.CellBitmap.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(item.CellBitmap.pixelColor(0, 1), QColor(Qt::blue));  // offset (-1, 1): clipped left and right
    EXPECT_EQ(item.CellBitmap.pixelColor(3, 2), QColor(Qt::blue));
    EXPECT_EQ(item.CellBitmap.pixelColor(3, 3), QColor(Qt::red));
    item.FitToPicture = true;
    item.Compose();
    EXPECT_EQ(item.CellBitmap.size(), QSize(6, 2));
    item.Unload();
    EXPECT_TRUE(item.CellBitmap.isNull());
    EXPECT_FALSE(item.Loaded);
}

TEST(ThumbItem, KindsWithoutAnimationNeverStartTheTimer) {
    for (TZekEffectKind kind : {zekNone, zekGiza}) {
        RecordingCanvas canvas;
        TZekThumbItem item;
        item.EffectKind = kind;
        item.EffectCanvas = &canvas;
        item.FitToPicture = true;
        item.SetPictureFromBitmap(solid(3, 3, Qt::green));
        item.SetEffectState(esHover);
        EXPECT_FALSE(item.animating());
        EXPECT_EQ(canvas.frames, 0);
        EXPECT_EQ(item.CellBitmap.pixelColor(1, 1), QColor(Qt::green));
    }
}

TEST(ThumbItem, BrightnessRisesToThirtyAboveRestAndBack) {
    RecordingCanvas canvas;
    TZekThumbItem item;
    item.EffectKind = zekBright;
    item.EffectCanvas = &canvas;
    item.FitToPicture = true;
    item.SetPictureFromBitmap(solid(2, 2, QColor(100, 100, 100)));
    // The value at rest, from which hovering climbs in steps of 5 and to which leaving returns.
    item.setBaseValue(100);
    item.SetEffectState(esHover);
    EXPECT_EQ(item.timerInterval(), 1);
    EXPECT_EQ(animate(item), (std::vector<int>{105, 110, 115, 120, 125, 130}));
    EXPECT_EQ(item.currentValue(), 130);
    EXPECT_EQ(item.CellBitmap.pixelColor(0, 0), QColor(130, 130, 130));
    item.SetEffectState(esLeave);
    animate(item);
    EXPECT_EQ(item.currentValue(), 100);
    // Six values on the way up and six on the way back; the closing steps add no frame.
    EXPECT_EQ(canvas.frames, 12);
}

TEST(ThumbItem, AlphaLeaveContinuesFromTheValueReached) {
    TZekThumbItem item;
    item.EffectKind = zekAlpha;
    item.FitToPicture = true;
    item.SetPictureFromBitmap(solid(2, 2, Qt::black));
    item.BackImage = solid(10, 10, Qt::white);
    item.setBaseValue(120);
    item.SetEffectState(esRest);
    // White at weight 120 over black: 120 * 255 = 30600, and 30600 >> 8 = 119.
    EXPECT_EQ(item.CellBitmap.pixelColor(0, 0).red(), (120 * 255) >> 8);  // the veil at rest
    item.SetEffectState(esHover);
    // Stops halfway on purpose: three steps of 10 take 120 down to 90, and leaving must climb from
    // there instead of jumping to an end value first.
    for (int i = 0; i < 3; ++i) item.AnimationStep();
    EXPECT_EQ(item.currentValue(), 90);
    item.SetEffectState(esLeave);
    EXPECT_EQ(animate(item), (std::vector<int>{100, 110, 120}));
    item.SetEffectState(esHover);
    const std::vector<int> hover = animate(item);
    EXPECT_EQ(hover.back(), 0);
    EXPECT_EQ(item.CellBitmap.pixelColor(0, 0), QColor(Qt::black));  // no veil left
}

TEST(ThumbItem, MosaicDissolvesInTwoStepsAndZeroIsPlain) {
    TZekThumbItem item;
    item.EffectKind = zekMozaic;
    item.FitToPicture = true;
    QImage picture = solid(4, 4, Qt::black);
    // The one white pixel lies inside the first 2 × 2 block but not at its top left, so the mosaic
    // hides it and the plain picture shows it.
    picture.setPixelColor(1, 1, Qt::white);
    item.SetPictureFromBitmap(picture);
    item.setBaseValue(10);
    item.SetEffectState(esHover);
    EXPECT_EQ(item.timerInterval(), 45);
    EXPECT_EQ(animate(item), (std::vector<int>{5, 0}));
    EXPECT_EQ(item.CellBitmap.pixelColor(1, 1), QColor(Qt::white));  // value 0: the plain picture
    item.RenderEffect(2);
    EXPECT_EQ(item.CellBitmap.pixelColor(1, 1), QColor(Qt::black));  // top-left pixel of its 2 × 2 block
}

TEST(ThumbItem, RestingStopsARunningAnimation) {
    TZekThumbItem item;
    item.EffectKind = zekAlpha;
    item.FitToPicture = true;
    item.SetPictureFromBitmap(solid(2, 2, Qt::black));
    item.setBaseValue(120);
    item.SetEffectState(esHover);
    ASSERT_TRUE(item.animating());
    item.SetEffectState(esRest);  // the page is drawn anew while the cell animates
    EXPECT_FALSE(item.animating());
}

TEST(ThumbItem, PointsOnTheEdgeHitNothing) {
    // Covers the pixels 10 to 29. The far edge is left + width = 30 and not QRect::right(), which
    // is 29, so 29 still hits while 10 and 30 miss.
    const QRect area(10, 10, 20, 20);
    EXPECT_TRUE(TZekThumbItem::strictlyContains(area, {11, 11}));
    EXPECT_TRUE(TZekThumbItem::strictlyContains(area, {29, 29}));
    for (QPoint p : {QPoint(10, 15), QPoint(30, 15), QPoint(15, 10), QPoint(15, 30)})
        EXPECT_FALSE(TZekThumbItem::strictlyContains(area, p)) << p.x() << "," << p.y();
}

}  // namespace
}  // namespace qm
