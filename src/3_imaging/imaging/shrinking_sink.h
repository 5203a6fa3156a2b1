#pragma once
// Decoded rows shrunk as they arrive (see RowStreamShrinker), so a fitted
// picture or a thumbnail is made without holding the whole picture. The
// result is the same as decoding whole and calling ResizeBitmap. Declines
// (and the decoder hands back the whole picture) when the target is not a
// shrink in both directions.

#include "imaging/codecs/jpeg_decoder.h"
#include "imaging/codecs/row_sink.h"
#include "imaging/resize.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <vector>

namespace qm::imaging {

class ShrinkingSink final : public JpegRowSink, public PictureRowSink {
public:
    // `target` gives the wanted size for the decoded size.
    // `background` shows through transparent pixels.
    explicit ShrinkingSink(std::function<QSize(QSize)> target, QColor background = Qt::white);
    ~ShrinkingSink() override;

    bool start(int width, int height) override { return accept(width, height, QImage::Format_BGR888); }
    bool accept(int width, int height, QImage::Format format) override;
    uchar *row(int) override { return row_.data(); }
    void rowDone(int) override;

    bool declined() const { return declined_; }
    bool accepted() const { return shrinker_ != nullptr; }
    QSize sourceSize() const { return source_; }
    QImage result() const;

private:
    std::function<QSize(QSize)> target_;
    QColor background_;
    QImage::Format format_ = QImage::Format_BGR888;
    QSize source_;
    qsizetype rowBytes_ = 0;
    std::vector<uchar> row_;
    std::unique_ptr<RowStreamShrinker> shrinker_;
    bool declined_ = false;
};

}  // namespace qm::imaging
