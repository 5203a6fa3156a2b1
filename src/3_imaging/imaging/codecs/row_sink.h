#pragma once
// Where a decoder may hand its rows one at a time instead of a whole
// picture: a fitted view or a thumbnail then never holds the full size.

#include <QImage>

namespace qm::imaging {

class PictureRowSink {
public:
    virtual ~PictureRowSink() = default;
    // The decoded size and the format of the rows that follow; false: the
    // decoder goes on as usual and hands back the whole picture.
    virtual bool accept(int width, int height, QImage::Format format) = 0;
    // Room for row y (top to bottom) in that format, filled by the decoder.
    virtual uchar *row(int y) = 0;
    virtual void rowDone(int y) = 0;
};

}  // namespace qm::imaging
