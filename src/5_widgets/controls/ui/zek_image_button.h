#pragma once
// The menu-area button: a picture drawn one pixel inside its edge that
// fades towards a veil colour while the mouse is over it, in timed steps,
// and can flash back to its veiled state after a click.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QTimer>

namespace qm::controls {

enum TZekAlphaType { atBaseToBack, atBackToBase, atNone };

class TZekImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TZekImageButton(QWidget *parent = nullptr);

    // The theme's way of giving the button its face: the picture, and the
    // pictures of the enabled and disabled states, all from `bitmap`.
    void SetPictures(const QImage &bitmap);

    int NeutralAlpha() const { return neutralAlpha_; }
    void setNeutralAlpha(int weight);  // also the current veil weight
    // Draws the whole picture scaled into the button (a button in a bar lower than its picture).
    void setScaledToFit(bool scaled) { scaledToFit_ = scaled; }
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor &colour) { backColor_ = colour; }
    const QImage &Picture() const { return picture_; }
    void setPicture(const QImage &picture);
    int FeedSpeed() const { return timer_.interval(); }
    void setFeedSpeed(int milliseconds) { timer_.setInterval(milliseconds); }
    TZekAlphaType AlphaType() const { return alphaType_; }
    void setAlphaType(TZekAlphaType type) { alphaType_ = type; }
    bool AlphaState() const { return alphaState_; }
    void setAlphaState(bool flash) { alphaState_ = flash; }
    bool BtnEnable() const { return btnEnable_; }
    void setBtnEnable(bool enable);

    // For tests and the paint: the fade's state and one timer step.
    int veilWeight() const { return weight_; }
    int fadeState() const { return state_; }
    bool isFading() const { return timer_.isActive(); }
    const QImage &shownImage() const { return working_; }
    void tick();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum State { Idle = 0, FadingOut = 1, Stopping = 2, FadingIn = 3 };
    void startFade(State state);
    QImage veiled(int weight) const;

    QImage picture_, enabledPicture_, disabledPicture_, working_;
    QColor backColor_ = Qt::black;
    QTimer timer_;
    int neutralAlpha_ = 100;
    int weight_ = 100;
    int state_ = Idle;
    TZekAlphaType alphaType_ = atBaseToBack;
    bool alphaState_ = true;
    bool btnEnable_ = true;
    bool pressed_ = false;
    bool scaledToFit_ = false;
};

}  // namespace qm::controls
