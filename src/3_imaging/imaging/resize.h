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

// Shrinks a picture row by row as its rows arrive, with exactly the
// arithmetic of ResizeBitmap (area averaging in both passes), so that a
// decoder never has to hold the whole picture. The target must not be
// larger than the source in either direction.
class RowStreamShrinker {
public:
    RowStreamShrinker(int sourceWidth, int sourceHeight, int width, int height);
    ~RowStreamShrinker();
    RowStreamShrinker(const RowStreamShrinker &) = delete;
    RowStreamShrinker &operator=(const RowStreamShrinker &) = delete;

    void push(const uchar *bgrRow);  // source rows in order, width × 3 bytes
    QImage result() const { return out_; }

private:
    struct State;
    State *state_;
    QImage out_;
};

// The size that shrinks width × height into the box keeping the aspect
// ratio; a picture that already fits is kept.
QSize FitInBox(int width, int height, int boxWidth, int boxHeight);

// The size that enlarges a smaller picture to fill the box keeping the aspect ratio.
QSize EnlargeToBox(int width, int height, int boxWidth, int boxHeight);

// The size ShrinkToFit gives: boxWidth wide when the width decides, else
// boxHeight high, the other side cut to whole pixels; the picture's own
// size when that would enlarge it.
QSize ShrinkToFitSize(QSize picture, int boxWidth, int boxHeight);

// Shrinks in place to fit boxWidth × boxHeight; never enlarges.
void ShrinkToFit(QImage &bitmap, int boxWidth, int boxHeight);

}  // namespace qm::imaging
