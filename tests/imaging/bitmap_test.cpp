/*
 * Checks the conversion between packed integer colours and QColor, and between 24-bit and 32-bit
 * images. The image test also compares buffer addresses, to show that an image already in the
 * wanted format is not copied.
 */
#include "imaging/pixels/bitmap.h"

#include <gtest/gtest.h>

namespace qm::imaging {
namespace {

TEST(Bitmap, PackedColoursHaveRedInTheLowByte) {
    EXPECT_EQ(colorFromTColor(0x0000FF), QColor(255, 0, 0));
    // The low byte 0x56 is red, 0x34 green and the high byte 0x12 blue.
    EXPECT_EQ(colorFromTColor(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(colorFromTColor(0x1FFFFFFF), QColor(255, 255, 255));  // high bits other than the sign are ignored
    EXPECT_EQ(tcolorFromColor(QColor(0x56, 0x34, 0x12)), 0x123456);
    EXPECT_EQ(tcolorFromColor(colorFromTColor(0xABCDEF)), 0xABCDEF);
}

TEST(Bitmap, SystemColoursAreFixed) {
    // The top byte 0xFF makes the value negative as a signed integer, which marks it as a system
    // colour index: index 5 is 0xFF000005.
    const auto system = [](uint32_t index) { return colorFromTColor(static_cast<int32_t>(0xFF000000u + index)); };
    EXPECT_EQ(system(5), QColor(255, 255, 255));   // clWindow
    EXPECT_EQ(system(8), QColor(0, 0, 0));         // clWindowText
    EXPECT_EQ(system(15), QColor(240, 240, 240));  // clBtnFace
    EXPECT_EQ(system(13), QColor(0, 120, 215));    // clHighlight
    EXPECT_EQ(system(24), QColor(255, 255, 225));  // clInfoBk
    EXPECT_EQ(system(200), QColor(0, 0, 0));       // unknown
}

TEST(Bitmap, FormatConversionsShareWhatAlreadyFits) {
    QImage rgb32(3, 2, QImage::Format_RGB32);
    rgb32.fill(qRgb(10, 20, 30));
    // Equal addresses mean shared pixels; constBits() is used because bits() would detach and make
    // a copy.
    EXPECT_EQ(to32(rgb32).constBits(), rgb32.constBits());
    const QImage bgr = to24(rgb32);
    EXPECT_TRUE(is24(bgr));
    EXPECT_EQ(bgr.constScanLine(0)[0], 30);  // bytes B, G, R
    EXPECT_EQ(bgr.constScanLine(0)[2], 10);
    EXPECT_EQ(to24(bgr).constBits(), bgr.constBits());
    EXPECT_TRUE(is32(to32(bgr)));
    EXPECT_EQ(to32(bgr).pixel(2, 1), qRgb(10, 20, 30));
}

}  // namespace
}  // namespace qm::imaging
