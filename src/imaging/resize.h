#pragma once
// Resampling: the fixed-point cubic enlarge and area-average shrink of the
// loader, box fitting and shrink-to-fit.

#include <QImage>
#include <QSize>

namespace qm::imaging {

// Resamples in place to exactly width × height, converting to 24 bits
// first: the width pass, then the height pass; enlarging passes use cubic
// interpolation, shrinking (or equal) passes area averaging.
void ResizeBitmap(QImage &bitmap, int width, int height);

// The size that shrinks width × height into the box keeping the aspect
// ratio; a picture that already fits is kept.
QSize FitInBox(int width, int height, int boxWidth, int boxHeight);

// The size that enlarges a smaller picture to fill the box keeping the aspect ratio.
QSize EnlargeToBox(int width, int height, int boxWidth, int boxHeight);

// Shrinks in place to fit boxWidth × boxHeight; never enlarges.
void ShrinkToFit(QImage &bitmap, int boxWidth, int boxHeight);

}  // namespace qm::imaging
