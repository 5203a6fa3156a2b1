#include "imaging/pixels/bitmap.h"

#include "base/huge_pages.h"

#include <QPainter>

#include <cstdlib>

#include <sys/mman.h>

#include <array>

namespace qm::imaging {

namespace {
constexpr size_t kHugePage = kHugePageBytes;
void releaseHugeImage(void *memory) {
    std::free(memory);
}
}  // namespace

QImage AllocateImage(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0) return QImage(width, height, format);
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype stride = ((qsizetype(width) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(stride) * size_t(height);
    if (bytes < kHugePageThreshold) return QImage(width, height, format);
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory) return {};
    madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar *>(memory), width, height, stride, format, releaseHugeImage, memory);
}

QImage to24(const QImage &image) {
    return is24(image) ? image : image.convertToFormat(kFormat24);
}

QImage to32(const QImage &image) {
    return is32(image) ? image : image.convertToFormat(kFormat32);
}

QImage FlattenOver(const QImage &image, const QColor &background) {
    if (!image.hasAlphaChannel()) return image;
    QImage flat(image.size(), kFormat24);
    if (flat.isNull()) return flat;
    flat.fill(background);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

namespace {

// System colours are 0xFF000000 + the Windows colour index. They map to the
// Windows 10 default scheme, fixed rather than taken from the desktop theme,
// so that drawn pictures (and their tests) do not depend on the machine.
// Values are 0xRRGGBB.
constexpr std::array<QRgb, 31> kSystemColors = {
    0xC8C8C8,  //  0 clScrollBar
    0x000000,  //  1 clBackground
    0x99B4D1,  //  2 clActiveCaption
    0xBFCDDB,  //  3 clInactiveCaption
    0xF0F0F0,  //  4 clMenu
    0xFFFFFF,  //  5 clWindow
    0x646464,  //  6 clWindowFrame
    0x000000,  //  7 clMenuText
    0x000000,  //  8 clWindowText
    0x000000,  //  9 clCaptionText
    0xB4B4B4,  // 10 clActiveBorder
    0xF4F7FC,  // 11 clInactiveBorder
    0xABABAB,  // 12 clAppWorkSpace
    0x0078D7,  // 13 clHighlight
    0xFFFFFF,  // 14 clHighlightText
    0xF0F0F0,  // 15 clBtnFace
    0xA0A0A0,  // 16 clBtnShadow
    0x6D6D6D,  // 17 clGrayText
    0x000000,  // 18 clBtnText
    0x000000,  // 19 clInactiveCaptionText
    0xFFFFFF,  // 20 clBtnHighlight
    0x696969,  // 21 cl3DDkShadow
    0xE3E3E3,  // 22 cl3DLight
    0x000000,  // 23 clInfoText
    0xFFFFE1,  // 24 clInfoBk
    0x000000,  // 25 (unused index)
    0x0066CC,  // 26 clHotLight
    0xB9D1EA,  // 27 clGradientActiveCaption
    0xD7E4F2,  // 28 clGradientInactiveCaption
    0x3399FF,  // 29 clMenuHighlight
    0xF0F0F0,  // 30 clMenuBar
};

}  // namespace

QColor colorFromTColor(int32_t color) {
    if (color < 0) {
        // Like the platform's colour lookup: the low byte is the index, an
        // unknown index is black.
        const uint32_t index = static_cast<uint32_t>(color) & 0xFFu;
        return QColor::fromRgb(index < kSystemColors.size() ? kSystemColors[index] : 0u);
    }
    const uint32_t c = static_cast<uint32_t>(color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int32_t tcolorFromColor(const QColor &color) {
    const QRgb rgb = color.rgb();
    return static_cast<int32_t>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

}  // namespace qm::imaging
