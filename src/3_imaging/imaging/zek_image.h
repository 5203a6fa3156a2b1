#pragma once
// The composition behind the background picture control (TZekImage): a base
// layer laid out by ClientArrangesOption (typically the theme's background)
// and a picture over it, tiled, centred or at the top-left, optionally scaled
// to the control (Stretch) and brightened or darkened (Brightness). The
// thumbnail panel and the preview panes build on it; the widget that shows
// the result wraps this class and owns no composition rules of its own.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

namespace qm::imaging {

// How the base layer is laid out. The names are stored in files.
enum TZekArrangesOpt : int32_t {
    agAll,          // tiled from (0, 0) across and down the whole control
    agWidthOnly,    // repeated along the top edge only
    agBottomRight,  // once, its lower-right corner at the control's
};

class ZekImageComposer {
public:
    // Loads a picture file: the image loader (TImgUtil) in mode igtNormal
    // with a 0 × 0 box plugs in here. What it returns is shown; a null image
    // clears the picture.
    using PictureLoader = std::function<QImage(const QString &fileName)>;

    // Tile the picture; setting either sets the other to its opposite. Both
    // start off, which places the picture at (0, 0).
    bool arranges() const { return arranges_; }
    void setArranges(bool on);
    bool center() const { return center_; }
    void setCenter(bool on);

    TZekArrangesOpt clientArrangesOption() const { return clientArrangesOption_; }
    void setClientArrangesOption(TZekArrangesOpt option) { clientArrangesOption_ = option; }

    // Factor on the picture's channels, each rounded half to even and clamped to 0 … 255.
    double brightness() const { return brightness_; }
    void setBrightness(double factor) { brightness_ = factor; }

    // Fill behind everything: packed 0x00BBGGRR or a system colour.
    int32_t color() const { return color_; }
    void setColor(int32_t color) { color_ = color; }

    // Scale the picture so that it fills the control in the dimension where
    // it is relatively smaller (it may overhang in the other).
    bool stretch() const { return stretch_; }
    void setStretch(bool on) { stretch_ = on; }

    // Recompose whenever the size changes.
    bool resizeUpdate() const { return resizeUpdate_; }
    void setResizeUpdate(bool on) { resizeUpdate_ = on; }

    // The control's size; negative sides count as 0.
    QSize size() const { return size_; }
    void setSize(const QSize &size);
    void setSize(int width, int height) { setSize(QSize(width, height)); }

    // Keeps a copy of the base layer and composes it alone: the picture is
    // not drawn until the next compose. A base without width is kept but
    // composes nothing.
    void setBaseBitmap(const QImage &base);
    const QImage &baseBitmap() const { return base_; }

    // Takes the picture (shared, never changed) and composes; a width of 0
    // or less clears it.
    void setPicture(const QImage &picture);
    void clearPicture() { setPicture(QImage()); }
    const QImage &picture() const { return picture_; }

    // Loads the picture through the loader and composes; an empty name, a
    // missing loader or a failed load clears the picture. True when a picture was set.
    void setPictureLoader(PictureLoader loader) { loader_ = std::move(loader); }
    bool loadPicture(const QString &fileName);

    // Size of the picture as it was set, 0 × 0 without one.
    int32_t orgImageWidth() const { return picture_.width(); }
    int32_t orgImageHeight() const { return picture_.height(); }

    // Composes again with the current settings (Rebuild) and returns the
    // result: 32 bits per pixel, the control's size.
    const QImage &compose();
    // The last composed bitmap: what the control shows.
    const QImage &composed() const { return composed_; }

    // The picture as it is drawn: a 24-bit copy with Brightness applied,
    // scaled when Stretch is on. Null when there is nothing to draw.
    QImage preparedPicture() const;

private:
    void fillWithColor();
    void composeBase();

    bool arranges_ = false;
    bool center_ = false;
    TZekArrangesOpt clientArrangesOption_ = agAll;
    double brightness_ = 1.0;
    int32_t color_ = 0xFFFFFF;
    bool stretch_ = false;
    bool resizeUpdate_ = false;
    QSize size_{0, 0};
    QImage base_;
    QImage picture_;
    QImage composed_;
    PictureLoader loader_;
};

// The brightness dialog's slider (0 … 40) and the factor it stands for.
double brightnessFromSliderPosition(int position);
int sliderPositionFromBrightness(double brightness);

}  // namespace qm::imaging
