/*
 * Checks a composer that stacks three layers: a background colour, a base bitmap and a picture,
 * with placement, stretch and brightness applied to the picture. Setting a picture or a base
 * redraws the composed image at once, while a new size waits for the next compose unless resize
 * updates are on. The tests build small patterned images, set the composer up in that order and
 * compare the composed pixels with positions worked out by hand.
 */
#include "imaging/zek_image.h"

#include "imaging/pixels/bitmap.h"

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

// Opaque white, the composer's default colour as QImage::pixel returns it, with alpha FF.
constexpr QRgb kWhite = 0xFFFFFFFFu;

QImage solid(int width, int height, QRgb value, QImage::Format format = kFormat24) {
    QImage image(width, height, format);
    image.fill(QColor::fromRgb(value));  // fill(uint) would take raw 24-bit pixel data
    return image;
}

// Every pixel different, so a misplaced copy shows.
QImage pattern(int width, int height, int seed) {
    // 9 and 13 are odd, so x * 9 and y * 13 repeat modulo 256 only after 256 steps: up to 256 x
    // 256 pixels, red and green alone tell the position. The seed shifts the colours, so pictures
    // within one test can differ.
    QImage image(width, height, kFormat24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 9 + seed) % 256, (y * 13 + seed) % 256, (x * y + seed) % 256));
    return image;
}

// Pixels of `image` inside `rect` equal `inner` (shifted by rect's corner), the others `outer`.
::testing::AssertionResult placedAt(const QImage &image, const QImage &inner, QPoint at, QRgb outer) {
    // The corner may be negative: the loops run over the image, so parts of the inner picture
    // outside it are not looked at. A null inner picture has width 0 and makes every pixel count
    // as outer. An image without pixels passes, so its size needs a check of its own.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint p(x - at.x(), y - at.y());
            const bool in = p.x() >= 0 && p.y() >= 0 && p.x() < inner.width() && p.y() < inner.height();
            const QRgb want = in ? inner.pixel(p) : outer;
            if (image.pixel(x, y) != want)
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << "): " << std::hex << image.pixel(x, y) << " instead of " << want;
        }
    }
    return ::testing::AssertionSuccess();
}

// The two placements exclude each other, and switching tiling off switches centring on. Neither
// being set is the starting state, which places the picture at the top left corner.
TEST(ZekImage, DefaultsAndOppositeSetters) {
    ZekImageComposer zek;
    EXPECT_FALSE(zek.arranges());
    EXPECT_FALSE(zek.center());
    EXPECT_EQ(zek.clientArrangesOption(), agAll);
    EXPECT_EQ(zek.brightness(), 1.0);
    EXPECT_EQ(zek.color(), 0xFFFFFF);
    EXPECT_FALSE(zek.stretch());
    zek.setCenter(true);
    EXPECT_TRUE(zek.center());
    EXPECT_FALSE(zek.arranges());
    zek.setArranges(true);
    EXPECT_TRUE(zek.arranges());
    EXPECT_FALSE(zek.center());
    zek.setCenter(false);
    EXPECT_TRUE(zek.arranges());
    zek.setArranges(false);
    EXPECT_TRUE(zek.center());
}

TEST(ZekImage, CentredPictureLandsInTheMiddle) {
    ZekImageComposer zek;
    zek.setSize(300, 300);
    zek.setCenter(true);
    const QImage picture = pattern(100, 50, 1);
    zek.setPicture(picture);
    const QImage &shown = zek.composed();
    EXPECT_EQ(shown.size(), QSize(300, 300));
    EXPECT_TRUE(is32(shown));
    // (300 - 100) / 2 = 100 and (300 - 50) / 2 = 125.
    EXPECT_TRUE(placedAt(shown, picture, QPoint(100, 125), kWhite));
    EXPECT_EQ(zek.orgImageWidth(), 100);
    EXPECT_EQ(zek.orgImageHeight(), 50);
}

// Rounding down instead would give -2 and -1, moving the picture one pixel left and up. With -1,
// one column is lost on the left and two on the right.
TEST(ZekImage, CentringALargerPictureCutsTowardZero) {
    ZekImageComposer zek;
    zek.setSize(10, 10);
    zek.setCenter(true);
    const QImage picture = pattern(13, 11, 2);
    zek.setPicture(picture);
    // (10 − 13) div 2 = −1, (10 − 11) div 2 = 0
    EXPECT_TRUE(placedAt(zek.composed(), picture, QPoint(-1, 0), kWhite));
}

TEST(ZekImage, NeitherPlacementDrawsAtTheOrigin) {
    ZekImageComposer zek;
    zek.setSize(50, 40);
    zek.setColor(0x00FF00);  // green
    const QImage picture = pattern(20, 10, 3);
    zek.setPicture(picture);
    EXPECT_TRUE(placedAt(zek.composed(), picture, QPoint(0, 0), 0xFF00FF00u));
}

// Each channel is multiplied by the factor and held at 255: 127 becomes 254, 128 would be 256 and
// becomes 255.
TEST(ZekImage, BrightnessZeroIsBlackAndTwoDoublesUpTo255) {
    QImage picture(4, 1, kFormat24);
    picture.setPixel(0, 0, qRgb(0, 1, 2));
    picture.setPixel(1, 0, qRgb(100, 127, 128));
    picture.setPixel(2, 0, qRgb(200, 254, 255));
    picture.setPixel(3, 0, qRgb(63, 64, 65));
    ZekImageComposer zek;
    zek.setSize(4, 1);
    zek.setPicture(picture);

    // The picture was composed when it was set, so compose() is called again to apply the new
    // factor. The result is kept as a QImage of its own, which later composing does not alter.
    zek.setBrightness(0.0);
    const QImage dark = zek.compose();
    for (int x = 0; x < 4; ++x) EXPECT_EQ(dark.pixel(x, 0), 0xFF000000u) << x;

    zek.setBrightness(2.0);
    const QImage bright = zek.compose();
    EXPECT_EQ(bright.pixel(0, 0), qRgb(0, 2, 4));
    EXPECT_EQ(bright.pixel(1, 0), qRgb(200, 254, 255));
    EXPECT_EQ(bright.pixel(2, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bright.pixel(3, 0), qRgb(126, 128, 130));
    EXPECT_EQ(zek.picture().pixel(1, 0), qRgb(100, 127, 128));  // the picture itself is untouched
}

// Adding a half and truncating would give 1, 2, 3 for the first factor and 2, 5, 8 for the second.
// A negative factor ends at black, not at a wrapped byte.
TEST(ZekImage, BrightnessRoundsHalvesToEven) {
    QImage picture(1, 1, kFormat24);
    picture.setPixel(0, 0, qRgb(1, 3, 5));
    ZekImageComposer zek;
    zek.setSize(1, 1);
    zek.setPicture(picture);
    zek.setBrightness(0.5);  // 0.5, 1.5, 2.5
    EXPECT_EQ(zek.compose().pixel(0, 0), qRgb(0, 2, 2));
    zek.setBrightness(1.5);  // 1.5, 4.5, 7.5
    EXPECT_EQ(zek.compose().pixel(0, 0), qRgb(2, 4, 8));
    zek.setBrightness(-1.0);
    EXPECT_EQ(zek.compose().pixel(0, 0), qRgb(0, 0, 0));
}

// The side is chosen by differences in pixels, not by ratios: dw and dh are picture size minus
// area size, and the larger one is made to fit. Here dw = 300 - 400 = -100 and dh = 100 - 150 =
// -50, so the height decides and the width grows past the area to 450. Choosing by ratio would
// give 400 x 133 and leave a strip of background.
TEST(ZekImage, StretchFillsTheRelativelySmallerDimension) {
    ZekImageComposer zek;
    zek.setSize(400, 150);
    zek.setStretch(true);
    zek.setColor(0x00FF00);
    zek.setPicture(solid(300, 100, qRgb(255, 0, 0)));
    EXPECT_EQ(zek.preparedPicture().size(), QSize(450, 150));  // × 150 / 100, overhanging on the right
    EXPECT_EQ(zek.orgImageWidth(), 300);
    const QImage &shown = zek.composed();
    ASSERT_EQ(shown.size(), QSize(400, 150));
    // The background is green, with red 0, so any uncovered pixel fails; the margin up to 255
    // leaves room for resampling.
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 400; ++x) ASSERT_GE(qRed(shown.pixel(x, y)), 250) << x << ", " << y;

    zek.setPicture(solid(100, 300, qRgb(255, 0, 0)));  // dh = 150, dw = −300: by height
    EXPECT_EQ(zek.preparedPicture().size(), QSize(50, 150));
    zek.setPicture(solid(500, 100, qRgb(255, 0, 0)));  // dh = −50 < dw = 100: by width
    EXPECT_EQ(zek.preparedPicture().size(), QSize(400, 80));
    zek.setPicture(solid(3, 7, qRgb(255, 0, 0)));
    // preparedPicture() follows the new size without a compose in between.
    zek.setSize(10, 10);  // factor 10 / 7: 3 × 10 / 7 = 4.29 cut to 4
    EXPECT_EQ(zek.preparedPicture().size(), QSize(4, 10));
}

TEST(ZekImage, BaseLayerBottomRight) {
    ZekImageComposer zek;
    zek.setSize(200, 100);
    zek.setClientArrangesOption(agBottomRight);
    const QImage base = pattern(50, 20, 4);
    zek.setBaseBitmap(base);
    // 200 - 50 = 150 and 100 - 20 = 80.
    EXPECT_TRUE(placedAt(zek.composed(), base, QPoint(150, 80), kWhite));
}

TEST(ZekImage, BaseLayerTilesEverywhereOrAlongTheTop) {
    const QImage base = pattern(30, 20, 5);
    ZekImageComposer zek;
    zek.setSize(100, 50);
    // Colour numbers carry red in the low byte, the reverse of QRgb, where the same red is
    // 0xFFFF0000.
    zek.setColor(0x0000FF);  // red
    zek.setBaseBitmap(base);
    const QImage all = zek.composed();
    ASSERT_EQ(all.size(), QSize(100, 50));
    // Tiles start at the top left and are cut at the far edges: three whole tiles and 10 pixels
    // across, two whole tiles and 10 pixels down.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(all.pixel(x, y), base.pixel(x % 30, y % 20)) << x << ", " << y;

    zek.setClientArrangesOption(agWidthOnly);
    // Set again so that the base is composed under the new option.
    zek.setBaseBitmap(base);
    const QImage top = zek.composed();
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(top.pixel(x, y), y < 20 ? base.pixel(x % 30, y) : 0xFFFF0000u) << x << ", " << y;
}

TEST(ZekImage, ArrangesTilesThePictureOverTheColourHidingTheBase) {
    ZekImageComposer zek;
    zek.setSize(70, 45);
    // The base is plain blue and fills the area, so it would show at once in any gap between the
    // tiles.
    zek.setBaseBitmap(solid(70, 45, qRgb(0, 0, 255)));
    zek.setArranges(true);
    const QImage picture = pattern(30, 20, 6);
    zek.setPicture(picture);
    const QImage &shown = zek.composed();
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x) ASSERT_EQ(shown.pixel(x, y), picture.pixel(x % 30, y % 20)) << x << ", " << y;
}

TEST(ZekImage, PictureGoesOverTheBase) {
    ZekImageComposer zek;
    zek.setSize(60, 60);
    zek.setCenter(true);
    const QImage base = solid(60, 60, qRgb(0, 0, 255));
    zek.setBaseBitmap(base);
    const QImage picture = pattern(20, 20, 7);
    zek.setPicture(picture);
    // (60 - 20) / 2 = 20; around the picture the blue base shows, not the white colour.
    EXPECT_TRUE(placedAt(zek.composed(), picture, QPoint(20, 20), 0xFF0000FFu));
}

TEST(ZekImage, ClearingThePictureShowsTheBaseAlone) {
    // Since setArranges(false) turns centring on, the two rounds cover the centred and the tiled
    // placement. The tiled one hides the base completely, so clearing has to bring it back.
    for (const bool arranges : {false, true}) {
        ZekImageComposer zek;
        zek.setSize(80, 60);
        zek.setClientArrangesOption(agBottomRight);
        zek.setBaseBitmap(pattern(50, 20, 8));
        // A copy, not a reference: composed() changes with the calls below.
        const QImage baseAlone = zek.composed();
        zek.setArranges(arranges);
        zek.setPicture(pattern(10, 10, 9));
        // Without this check a picture that was never drawn would pass the comparison after
        // clearing.
        EXPECT_NE(zek.composed(), baseAlone);
        zek.clearPicture();
        EXPECT_EQ(zek.composed(), baseAlone) << arranges;
        EXPECT_EQ(zek.orgImageWidth(), 0);
        EXPECT_EQ(zek.orgImageHeight(), 0);
        zek.setPicture(pattern(10, 10, 9));
        zek.setPicture(QImage());  // width 0 clears as well
        EXPECT_EQ(zek.composed(), baseAlone);
    }
}

TEST(ZekImage, SettingTheBaseComposesItAlone) {
    ZekImageComposer zek;
    zek.setSize(40, 40);
    zek.setPicture(solid(10, 10, qRgb(255, 0, 0)));
    const QImage base = pattern(40, 40, 10);
    zek.setBaseBitmap(base);
    EXPECT_TRUE(placedAt(zek.composed(), base, QPoint(0, 0), kWhite));  // the picture waits for the next compose
    zek.compose();
    // With neither placement set the 10 x 10 picture sits at the origin: (5, 5) lies inside it,
    // (15, 15) on the base.
    EXPECT_EQ(zek.composed().pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(zek.composed().pixel(15, 15), base.pixel(15, 15));
}

TEST(ZekImage, WithoutBaseOrPictureTheColourShows) {
    ZekImageComposer zek;
    zek.setSize(5, 4);
    // The number does not fit a positive int32_t, hence the cast. The composer must turn it into a
    // real colour, here F0F0F0.
    zek.setColor(static_cast<int32_t>(0xFF00000Fu));  // clBtnFace
    zek.compose();
    EXPECT_TRUE(placedAt(zek.composed(), QImage(), QPoint(), 0xFFF0F0F0u));
    // One zero side is enough for a null image.
    zek.setSize(0, 7);
    EXPECT_TRUE(zek.compose().isNull());
}

TEST(ZekImage, ResizeUpdateRecomposes) {
    ZekImageComposer zek;
    zek.setSize(10, 10);
    zek.compose();
    zek.setSize(20, 5);
    EXPECT_EQ(zek.composed().size(), QSize(10, 10));
    zek.setResizeUpdate(true);
    // Repeats the size already set: one of these two calls has to recompose although the numbers
    // have not changed.
    zek.setSize(20, 5);
    EXPECT_EQ(zek.composed().size(), QSize(20, 5));
}

// The loader is a callback that takes the name and returns an image, a null one meaning failure.
// loadPicture is true when a picture was set, and composes it itself; without a loader, for an
// empty name or for a null image it is false.
TEST(ZekImage, PicturesComeFromTheLoader) {
    ZekImageComposer zek;
    zek.setSize(10, 10);
    EXPECT_FALSE(zek.loadPicture(QStringLiteral("a.jpg")));  // no loader yet
    QString asked;
    zek.setPictureLoader([&](const QString &name) {
        asked = name;
        return name == QStringLiteral("a.jpg") ? solid(4, 3, qRgb(1, 2, 3)) : QImage();
    });
    EXPECT_TRUE(zek.loadPicture(QStringLiteral("a.jpg")));
    EXPECT_EQ(asked, QStringLiteral("a.jpg"));
    EXPECT_EQ(zek.orgImageWidth(), 4);
    EXPECT_EQ(zek.composed().pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_FALSE(zek.loadPicture(QString()));  // an empty name clears
    EXPECT_EQ(zek.orgImageWidth(), 0);
    EXPECT_FALSE(zek.loadPicture(QStringLiteral("missing.png")));
    EXPECT_EQ(zek.orgImageWidth(), 0);
}

// The slider runs from 0 to 40 in steps of 0.05, with 20 as normal brightness. Going back, the
// factor is multiplied by 20, rounded and held in that range: 5.0 gives 100, cut to 40. The
// doubles are compared exactly, so a formula that differs in the last bit can fail.
TEST(ZekImage, BrightnessSlider) {
    EXPECT_EQ(brightnessFromSliderPosition(0), 0.0);
    EXPECT_EQ(brightnessFromSliderPosition(20), 1.0);
    EXPECT_EQ(brightnessFromSliderPosition(40), 2.0);
    EXPECT_EQ(brightnessFromSliderPosition(21), 0.05 + 1);
    EXPECT_EQ(sliderPositionFromBrightness(1.0), 20);
    EXPECT_EQ(sliderPositionFromBrightness(0.525), 10);  // 10.5, half to even
    EXPECT_EQ(sliderPositionFromBrightness(5.0), 40);
    EXPECT_EQ(sliderPositionFromBrightness(-1.0), 0);
}

}  // namespace
}  // namespace qm::imaging
