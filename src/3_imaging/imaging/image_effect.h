#pragma once
// The picture filters and turns, changing one bitmap in place.

#include <QImage>

#include <cstdint>

namespace qm::imaging {

class TZekImageEffect {
public:
    QImage *TargetBitmap = nullptr;  // not owned

    // Through a 24-bit copy: the target ends 24-bit.
    void Sepia(int amount);
    void Negative();
    void GizaMosaic(int streak);
    // In place on 24- and 32-bit pictures; other formats are left unchanged.
    void Mosaic(int blockWidth, int blockHeight);
    void Monochrome();
    void Blur(int radius);
    void Bright(int16_t amount);
    // Converts the target to 24 bits first.
    void ScaleBrightness(double factor);
    // Any pixel format.
    void Mirror();
    void FlipTopBottom();
    // Quarter turns on 24- and 32-bit pictures; other formats unchanged.
    void RotateRight();
    void RotateLeft();

private:
    bool hasTarget() const { return TargetBitmap && !TargetBitmap->isNull(); }
};

// The picture turned clockwise by `degrees` about its centre into a larger
// 32-bit bitmap; corners outside the source get `background` (0x00BBGGRR).
QImage RotateByAngle(const QImage &source, double degrees, int32_t background = 0);

}  // namespace qm::imaging
