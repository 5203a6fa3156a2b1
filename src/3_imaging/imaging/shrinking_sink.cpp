/*
 * Takes decoded rows one at a time and feeds them to a RowStreamShrinker as 24-bit BGR. accept()
 * has to succeed before rows arrive: it sizes the one row buffer that each new row overwrites and
 * creates the shrinker rowDone() pushes into.
 */
#include "imaging/shrinking_sink.h"

#include "imaging/pixels/bitmap.h"
#include "imaging/pixels/memory_budget.h"

namespace qm::imaging {

ShrinkingSink::ShrinkingSink(std::function<QSize(QSize)> target, QColor background)
    : target_(std::move(target)), background_(background) {}
ShrinkingSink::~ShrinkingSink() = default;

bool ShrinkingSink::accept(int width, int height, QImage::Format format) {
    const QSize size = target_(QSize(width, height));
    if (size.width() <= 0 || size.height() <= 0 || size.width() > width || size.height() > height) {
        declined_ = true;
        return false;
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (depth != 24 && depth != 32) {
        declined_ = true;
        return false;
    }
    // Rows are packed without padding, 303 bytes for 101 pixels of 24 bits, so rowDone() must give
    // QImage this stride explicitly.
    rowBytes_ = qsizetype(width) * depth / 8;
    // A refused charge returns false but leaves declined_ unset, which keeps it distinct from a
    // size or depth the sink declines.
    if (!ChargePicture(size.width(), size.height(), 3) || !ChargeDecodeMemory(int64_t(rowBytes_) * 4)) return false;
    format_ = format;
    source_ = QSize(width, height);
    row_.resize(size_t(rowBytes_));
    shrinker_ = std::make_unique<RowStreamShrinker>(width, height, size.width(), size.height());
    if (shrinker_->result().isNull()) shrinker_.reset();
    return shrinker_ != nullptr;
}

void ShrinkingSink::rowDone(int) {
    if (format_ == QImage::Format_BGR888) {
        shrinker_->push(row_.data());
        return;
    }
    // The same per-pixel work the loader applies to a whole picture of this format.
    const QImage one(row_.data(), source_.width(), 1, rowBytes_, format_);
    const QImage bgr =
        one.hasAlphaChannel() ? FlattenOver(one, background_) : one.convertToFormat(QImage::Format_BGR888);
    shrinker_->push(bgr.constScanLine(0));
}

QImage ShrinkingSink::result() const {
    return shrinker_ ? shrinker_->result() : QImage();
}

}  // namespace qm::imaging
