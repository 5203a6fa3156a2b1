#include "imaging/zek_image.h"

#include "imaging/pixels/bitmap.h"
#include "imaging/resize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace qm::imaging {

namespace {

// A stretched picture overhangs the control in one dimension; sides beyond
// this are cut to it so that a hostile aspect ratio cannot ask for gigabytes.
constexpr double kMaxStretchedSide = 32767;

// Copies src (32-bit) with its upper-left corner at (x, y), clipped to dst.
void drawAt(QImage &dst, const QImage &src, int x, int y) {
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(dst.width(), int64_t{x} + src.width());
    const int64_t bottom = std::min<int64_t>(dst.height(), int64_t{y} + src.height());
    if (left >= right || top >= bottom) return;
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(QRgb);
    for (int64_t row = top; row < bottom; ++row) {
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(static_cast<int>(row - y))) + (left - x);
        auto *to = reinterpret_cast<QRgb *>(dst.scanLine(static_cast<int>(row))) + left;
        std::memcpy(to, from, bytes);
    }
}

// Repeats src (32-bit) from (0, 0) across dst, down the whole of dst or
// along its top edge only.
void tile(QImage &dst, const QImage &src, bool down) {
    if (dst.isNull() || src.isNull()) return;
    const int rows = down ? dst.height() : std::min(dst.height(), src.height());
    for (int row = 0; row < rows; ++row) {
        const auto *from = reinterpret_cast<const QRgb *>(src.constScanLine(row % src.height()));
        auto *to = reinterpret_cast<QRgb *>(dst.scanLine(row));
        for (int x = 0; x < dst.width(); x += src.width()) {
            const int n = std::min(src.width(), dst.width() - x);
            std::memcpy(to + x, from, static_cast<size_t>(n) * sizeof(QRgb));
        }
    }
}

QImage as32(const QImage &image) {
    // Colour bytes only: a fourth byte of the source never shows.
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void ZekImageComposer::setArranges(bool on) {
    arranges_ = on;
    center_ = !on;
}

void ZekImageComposer::setCenter(bool on) {
    center_ = on;
    arranges_ = !on;
}

void ZekImageComposer::setSize(const QSize &size) {
    size_ = QSize(std::max(0, size.width()), std::max(0, size.height()));
    if (resizeUpdate_) compose();
}

void ZekImageComposer::setBaseBitmap(const QImage &base) {
    base_ = base;
    composeBase();
}

void ZekImageComposer::setPicture(const QImage &picture) {
    picture_ = picture.width() > 0 ? picture : QImage();
    compose();
}

bool ZekImageComposer::loadPicture(const QString &fileName) {
    setPicture(fileName.isEmpty() || !loader_ ? QImage() : loader_(fileName));
    return !picture_.isNull();
}

void ZekImageComposer::fillWithColor() {
    if (size_.isEmpty()) {
        composed_ = QImage();
        return;
    }
    composed_ = QImage(size_, kFormat32);
    composed_.fill(colorFromTColor(color_).rgb());
}

void ZekImageComposer::composeBase() {
    if (base_.width() <= 0) return;
    fillWithColor();
    if (composed_.isNull() || base_.height() <= 0) return;
    const QImage base = as32(base_);
    switch (clientArrangesOption_) {
        case agAll:
            tile(composed_, base, true);
            break;
        case agWidthOnly:
            tile(composed_, base, false);
            break;
        case agBottomRight:
            drawAt(composed_, base, composed_.width() - base.width(), composed_.height() - base.height());
            break;
    }
}

QImage ZekImageComposer::preparedPicture() const {
    if (picture_.width() <= 0 || picture_.height() <= 0) return QImage();
    QImage prepared = to24(picture_);

    std::array<uchar, 256> levels;
    bool identity = true;
    for (int v = 0; v < 256; ++v) {
        const double scaled = brightness_ * v;
        // Negative and NaN give 0; nearbyint rounds half to even.
        levels[v] = !(scaled > 0) ? 0 : scaled >= 255 ? 255 : static_cast<uchar>(std::nearbyint(scaled));
        identity = identity && levels[v] == v;
    }
    if (!identity) {
        const qsizetype rowBytes = qsizetype{prepared.width()} * 3;
        for (int row = 0; row < prepared.height(); ++row) {
            uchar *p = prepared.scanLine(row);  // detaches from the caller's picture
            for (qsizetype i = 0; i < rowBytes; ++i) p[i] = levels[p[i]];
        }
    }

    if (stretch_) {
        const int pw = prepared.width();
        const int ph = prepared.height();
        const int64_t dh = int64_t{ph} - size_.height();
        const int64_t dw = int64_t{pw} - size_.width();
        const double factor =
            dh < dw ? static_cast<double>(size_.width()) / pw : static_cast<double>(size_.height()) / ph;
        const double w = std::min(std::trunc(pw * factor), kMaxStretchedSide);
        const double h = std::min(std::trunc(ph * factor), kMaxStretchedSide);
        if (w < 1 || h < 1) return QImage();
        ResizeBitmap(prepared, static_cast<int>(w), static_cast<int>(h));
    }
    return prepared;
}

const QImage &ZekImageComposer::compose() {
    const QImage prepared = preparedPicture();
    if (prepared.isNull()) {
        // No picture: the base layer alone, so clearing the picture shows it.
        if (base_.width() > 0)
            composeBase();
        else
            fillWithColor();
        return composed_;
    }
    const QImage picture = as32(prepared);
    if (arranges_) {
        // Tiling covers the control, so the base does not show.
        fillWithColor();
        tile(composed_, picture, true);
        return composed_;
    }
    if (base_.width() > 0)
        composeBase();
    else
        fillWithColor();
    if (composed_.isNull()) return composed_;
    if (center_) {
        // div: cut toward zero, also for a picture larger than the control.
        drawAt(composed_, picture, (composed_.width() - picture.width()) / 2,
               (composed_.height() - picture.height()) / 2);
    } else {
        drawAt(composed_, picture, 0, 0);
    }
    return composed_;
}

double brightnessFromSliderPosition(int position) {
    return ((position - 20) / 2.0) / 10 + 1;
}

int sliderPositionFromBrightness(double brightness) {
    const double position = std::nearbyint(brightness * 20);
    return !(position > 0) ? 0 : position >= 40 ? 40 : static_cast<int>(position);
}

}  // namespace qm::imaging
