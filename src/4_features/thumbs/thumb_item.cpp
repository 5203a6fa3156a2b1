/*
 * Composes the bitmap of a thumbnail cell and animates its hover effect. A state change starts or
 * stops the timer; each tick moves the current value one step, composes the cell afresh, applies
 * the effect at that value and draws the result on the canvas. The base value is the effect's
 * strength at rest, to which the leave animation returns. The item list owns its cells.
 */
#include "thumbs/thumb_item.h"

#include "imaging/image_effect.h"
#include "imaging/pixels/bitmap.h"

#include <QPainter>

#include <algorithm>

namespace qm {
using namespace imaging;

namespace {
constexpr int kAnimationInterval = 1;  // ms; the veil and the brightness
constexpr int kMosaicInterval = 45;    // ms; a mosaic dissolves in visible steps
bool animated(TZekEffectKind kind) {
    return kind == zekAlpha || kind == zekBright || kind == zekMozaic;
}
}  // namespace

QImage BlendOver(const QImage &under, const QImage &over, int a) {
    a = std::clamp(a, 0, 256);
    // The copy detaches the result, so writing its scan lines leaves the caller's image alone.
    QImage result = to32(under).copy();
    const QImage top = to32(over);
    // Only the overlap is blended; where over is smaller, under shows unchanged.
    const int w = std::min(result.width(), top.width());
    const int h = std::min(result.height(), top.height());
    for (int y = 0; y < h; ++y) {
        uint8_t *d = result.scanLine(y);
        const uint8_t *s = top.constScanLine(y);
        for (int x = 0; x < w * 4; ++x) {
            if ((x & 3) == 3) continue;  // the fourth byte keeps its value
            d[x] = blendByte(s[x], d[x], a);
        }
    }
    return result;
}

TZekThumbItem::TZekThumbItem() = default;

TZekThumbItem::~TZekThumbItem() = default;

int TZekThumbItem::timerInterval() const {
    return timer_ ? timer_->interval() : kAnimationInterval;
}

// Made when a cell first animates: a folder or an album may list many
// thousands of cells, few of which the mouse ever touches.
void TZekThumbItem::startTimer(int interval) {
    // The timer is kept after it stops and reused, so the connection is made just once per cell.
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { AnimationStep(); });
    }
    timer_->setInterval(interval);
    timer_->start();
}

void TZekThumbItem::stopTimer() {
    if (timer_) timer_->stop();
}

void TZekThumbItem::setBaseValue(int32_t value) {
    baseValue_ = value;
    // Resets the animation too, so the next hover starts from the new base.
    currentValue_ = value;
}

bool TZekThumbItem::strictlyContains(const QRect &area, const QPoint &p) {
    // Adds the width to left because QRect's right() is one less. With left 10 and width 5, x from
    // 11 to 14 hits.
    return area.left() < p.x() && p.x() < area.left() + area.width() && area.top() < p.y() &&
           p.y() < area.top() + area.height();
}

void TZekThumbItem::Compose() {
    if (FitToPicture) {
        CellBitmap = Picture;
        return;
    }
    if (CellWidth <= 0 || CellHeight <= 0) {
        CellBitmap = QImage();
        return;
    }
    // Device pixels: a cell 100 units wide at ratio 1.5 gets 150.
    const int width = qRound(CellWidth * DevicePixelRatio), height = qRound(CellHeight * DevicePixelRatio);
    QImage cell(width, height, kFormat24);
    cell.fill(colorFromTColor(BackColor));
    if (!Picture.isNull()) {
        QPainter painter(&cell);
        // Centres the picture; one larger than the cell gets a negative offset and is cropped on
        // both sides.
        painter.drawImage(QPoint((width - Picture.width()) / 2, (height - Picture.height()) / 2), Picture);
    }
    // Set after painting, since the painter would otherwise read the centring offsets as window
    // units.
    cell.setDevicePixelRatio(DevicePixelRatio);
    CellBitmap = cell;
}

void TZekThumbItem::SetPictureFromBitmap(const QImage &bitmap) {
    Picture = bitmap;
    Compose();
}

void TZekThumbItem::RenderEffect(int32_t v) {
    // Starts from the plain cell each time, so that effects of successive frames do not pile up.
    Compose();
    if (CellBitmap.isNull()) return;
    const double ratio = CellBitmap.devicePixelRatio();
    switch (EffectKind) {
        case zekAlpha: {
            // The background is in window units: the part under the cell, as the page shows it.
            const QSize units = CellBitmap.deviceIndependentSize().toSize();
            QImage under = BackImage.isNull()
                               ? QImage()
                               : to32(BackImage).copy(ImageArea.left(), ImageArea.top(), units.width(), units.height());
            if (under.isNull()) return;
            // At ratio 2 a cell of 100 x 80 units has 200 x 160 pixels, so its 100 x 80 piece of
            // background is stretched to match before blending.
            if (under.size() != CellBitmap.size()) under = under.scaled(CellBitmap.size());
            // The background is the upper layer here: v is the weight of the veil, and 0 leaves
            // the picture clear.
            CellBitmap = BlendOver(CellBitmap, under, v);
            break;
        }
        case zekBright: {
            QImage copy = CellBitmap.copy();
            TZekImageEffect effect;
            effect.TargetBitmap = &copy;
            effect.ScaleBrightness(v / 100.0);
            CellBitmap = copy;
            break;
        }
        case zekMozaic: {
            // A mosaic of size 0 or less is the plain composed cell, which already carries its
            // ratio.
            if (v <= 0) return;
            QImage copy = to32(CellBitmap).copy();
            TZekImageEffect effect;
            effect.TargetBitmap = &copy;
            const int block = std::max(1, qRound(v * ratio));  // in window units
            effect.Mosaic(block, block);
            CellBitmap = copy;
            break;
        }
        case zekGiza:
        case zekNone:
            break;
    }
    CellBitmap.setDevicePixelRatio(ratio);  // the effect's copy is for the same screen
}

void TZekThumbItem::SetEffectState(TZekEffectState state) {
    effectState_ = state;
    // Kinds without animation just record the state; nothing is rendered or drawn for them here.
    if (!animated(EffectKind)) return;
    switch (state) {
        case esRest:
            stopTimer();  // a cell drawn anew rests, whatever it was animating
            RenderEffect(baseValue_);
            break;
        case esHover:
        case esLeave:
            // The first frame comes with the first tick and continues from the current value, so
            // leaving in mid-animation turns back from where it stands.
            startTimer(EffectKind == zekMozaic ? kMosaicInterval : kAnimationInterval);
            break;
        case esRaw:
            stopTimer();
            // Draws the bitmap as it is, without rendering the effect again.
            drawOnCanvas();
            break;
    }
}

void TZekThumbItem::Unload() {
    // Picture is kept, so Compose can rebuild the cell without reading the file.
    CellBitmap = QImage();
    Loaded = false;
}

void TZekThumbItem::show(int32_t value) {
    currentValue_ = value;
    RenderEffect(value);
    drawOnCanvas();
}

void TZekThumbItem::drawOnCanvas() {
    if (EffectCanvas && !CellBitmap.isNull()) EffectCanvas->drawCell(ImageArea.topLeft(), CellBitmap);
}

// Moves one step towards the goal of the state, or stops the timer once it is reached. Hover and
// leave use equal steps, so the way back ends on the base value.
void TZekThumbItem::AnimationStep() {
    const int32_t v = currentValue_;
    auto stop = [this] { stopTimer(); };
    if (effectState_ == esHover) {
        switch (EffectKind) {
            case zekAlpha:
                // The last step may pass zero: from 95 the values run down to 5 and then -5, which
                // BlendOver holds at 0. Leaving climbs from -5 back to 95.
                v <= 0 ? stop() : show(v - 10);
                break;
            case zekBright:
                // Brightens by 30 above the base, in six ticks when starting from it.
                v < baseValue_ + 30 ? show(v + 5) : stop();
                break;
            case zekMozaic:
                v <= 0 ? stop() : show(v - 5);
                break;
            default:
                stop();
                break;
        }
    } else if (effectState_ == esLeave) {
        switch (EffectKind) {
            case zekAlpha:
                v < baseValue_ ? show(v + 10) : stop();
                break;
            case zekBright:
                v > baseValue_ ? show(v - 5) : stop();
                break;
            case zekMozaic:
                v >= baseValue_ ? stop() : show(v + 5);
                break;
            default:
                stop();
                break;
        }
    } else {
        stop();
    }
}

int TZekThumbItems::Add(std::unique_ptr<TZekThumbItem> item) {
    // The list holds pointers, so a cell keeps its address while others are added.
    items_.push_back(std::move(item));
    return int(items_.size()) - 1;
}

}  // namespace qm
