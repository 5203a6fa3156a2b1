/*
 * Draws a picture button whose veil colour fades in or out in timer steps. The mouse handlers
 * choose a direction through startFade, each tick changes the weight and rebuilds the shown image
 * from the untouched picture, and paintEvent draws that image. The current weight carries over
 * between fades, so one that is reversed halfway continues from where it stands.
 */
#include "controls/ui/zek_image_button.h"

#include "imaging/pixels/bitmap.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qm::controls {

TZekImageButton::TZekImageButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);  // a speed button takes no focus
    setCursor(Qt::PointingHandCursor);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, &TZekImageButton::tick);
}

QSize TZekImageButton::sizeHint() const {
    return picture_.isNull() ? QSize(32, 31) : picture_.size();
}

void TZekImageButton::SetPictures(const QImage &bitmap) {
    // setBtnEnable picks from these two stored images, so a picture given through setPicture alone
    // is replaced at the next setBtnEnable call.
    enabledPicture_ = bitmap;
    disabledPicture_ = bitmap;
    setPicture(bitmap);
}

void TZekImageButton::setNeutralAlpha(int weight) {
    neutralAlpha_ = weight;
    weight_ = weight;
}

void TZekImageButton::setPicture(const QImage &picture) {
    // The conversion to 32 bits per pixel is what lets veiled() step through a line four bytes at
    // a time.
    picture_ = imaging::to32(picture);
    // The new picture appears without its veil until the next fade step applies the weight.
    working_ = picture_;
    update();
}

void TZekImageButton::setBtnEnable(bool enable) {
    btnEnable_ = enable;
    setCursor(enable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setPicture(enable ? enabledPicture_ : disabledPicture_);
    setEnabled(enable);
}

// Each byte: (a × veil colour + (256 − a) × picture) >> 8.
QImage TZekImageButton::veiled(int weight) const {
    // A deep copy, because every step starts from the clean picture; veiling in place would darken
    // it further with each tick.
    QImage out = picture_.copy();
    const int a = std::clamp(weight, 0, 255);  // weights past the ends would overflow a byte
    // Blue, green, red is the order of the bytes in memory; the fourth byte of a pixel is left
    // alone. With weight 100 and a black veil, a byte of 200 becomes (156 × 200) >> 8 = 121.
    const uchar veil[3] = {uchar(backColor_.blue()), uchar(backColor_.green()), uchar(backColor_.red())};
    for (int y = 0; y < out.height(); ++y) {
        uchar *p = out.scanLine(y);
        for (int x = 0; x < out.width(); ++x, p += 4)
            for (int c = 0; c < 3; ++c) p[c] = imaging::blendByte(veil[c], p[c], a);
    }
    return out;
}

void TZekImageButton::startFade(State state) {
    state_ = state;
    timer_.start();
}

void TZekImageButton::enterEvent(QEnterEvent *event) {
    QAbstractButton::enterEvent(event);
    if (alphaType_ == atNone || !btnEnable_) return;
    // With atBaseToBack the veil comes on under the mouse; with atBackToBase it lifts there, and
    // leaveEvent does the reverse.
    startFade(alphaType_ == atBaseToBack ? FadingIn : FadingOut);
}

void TZekImageButton::leaveEvent(QEvent *event) {
    QAbstractButton::leaveEvent(event);
    if (alphaType_ == atNone || !btnEnable_) return;
    startFade(alphaType_ == atBaseToBack ? FadingOut : FadingIn);
}

// One step of ten. From weight 100, fading out reaches 0 on the tenth tick and switches to
// Stopping; the eleventh stops the timer. The end value may be overshot by part of a step or a
// whole one: starting at 100 with neutralAlpha_ 100, fading in gives 110. From 5, fading out gives
// -5, which veiled() clamps.
void TZekImageButton::tick() {
    working_ = picture_;
    switch (state_) {
        case FadingOut:
            weight_ -= 10;
            if (weight_ < 1) state_ = Stopping;
            break;
        case FadingIn:
            weight_ += 10;
            if (weight_ >= neutralAlpha_) state_ = Stopping;
            break;
        case Stopping:
            timer_.stop();
            break;
        default:
            timer_.stop();
            // Reached in the Idle state, before a first fade: this type then shows the plain
            // picture, while atBackToBase goes on to show it veiled.
            if (alphaType_ == atBaseToBack) {
                update();
                return;
            }
    }
    if (alphaType_ != atNone) working_ = veiled(weight_);
    update();
}

void TZekImageButton::mousePressEvent(QMouseEvent *event) {
    QAbstractButton::mousePressEvent(event);
    // Holds for a single paint, as paintEvent clears it after drawing.
    pressed_ = true;
}

void TZekImageButton::mouseReleaseEvent(QMouseEvent *event) {
    QAbstractButton::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // Qt sends the release to the pressed button even when the mouse has left it, so the position
    // decides whether the flash applies.
    if (alphaState_ && alphaType_ == atBaseToBack && at.x() <= width() && at.y() <= height() && at.x() >= 0 &&
        at.y() >= 0) {
        // Jumps straight to the veiled weight, so the fade that follows ends at its first step.
        weight_ = neutralAlpha_;
        startFade(FadingIn);
    }
}

void TZekImageButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const int inset = pressed_ ? 2 : 1;  // the picture moves a pixel down and right while pressed
    const int cut = pressed_ ? 3 : 2;
    if (scaledToFit_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(inset - 1, inset - 1, width() - cut + 2, height() - cut + 2), working_);
    } else {
        // Unscaled, a 32 by 31 button shows 30 by 29 pixels of the picture from (1,1); pressed, it
        // shows 29 by 28 from (2,2), so the far edges stay in place.
        painter.drawImage(QPoint(inset, inset), working_, QRect(0, 0, width() - cut, height() - cut));
    }
    pressed_ = false;  // the veil of the last step stays until the next step
}

}  // namespace qm::controls
