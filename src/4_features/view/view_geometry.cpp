/*
 * Stateless size and position arithmetic for showing a picture in a view. Both fitting functions
 * share one template and differ only in how they round the dependent side. Zoom values are whole
 * percentages, turned into factors by dividing by 100, and the device pixel conversions take a
 * screen ratio instead.
 */
#include "view/view_geometry.h"

#include <cmath>

namespace qm::view {
namespace {

int roundHalfEven(double v) {
    return static_cast<int>(std::nearbyint(v));
}

template <class Round>
QSize fit(QSize picture, QSize view, Round round) {
    const int w = picture.width(), h = picture.height();
    // An empty picture takes the whole view, which also keeps the divisions below from dividing by
    // zero.
    if (w <= 0 || h <= 0) return view;
    const double pw = view.width(), ph = view.height();
    // The smaller scale wins, so the other side fits too: 400x300 in 200x200 compares 0.5 with
    // 0.67 and gives 200x150.
    if (pw / w <= ph / h) return {view.width(), round(pw / w * h)};
    return {round(ph / h * w), view.height()};
}

}  // namespace

QSize FitToView(QSize picture, QSize view) {
    return fit(picture, view, roundHalfEven);
}
QSize FitToViewFloor(QSize picture, QSize view) {
    return fit(picture, view, [](double v) { return static_cast<int>(std::floor(v)); });
}

int FittedZoom(int shownWidth, int pictureWidth) {
    return pictureWidth > 0 ? static_cast<int>(std::ceil(100.0 * shownWidth / pictureWidth)) : 100;
}

QSize ZoomedSize(QSize picture, int zoom) {
    return {roundHalfEven(picture.width() * zoom / 100.0), roundHalfEven(zoom / 100.0 * picture.height())};
}

int ZoomIn(int zoom) {
    // The step depends on the starting zoom, so 95 goes to 105, while 990 would reach 1015 and
    // stays at 990.
    const int next = zoom + (zoom < 100 ? 10 : 25);
    return next <= 1000 ? next : zoom;
}

int ZoomOut(int zoom) {
    const int next = zoom - (zoom <= 100 ? 10 : 25);
    return next >= 1 ? next : zoom;
}

QPoint PlaceInView(QSize control, QSize box, QPoint scroll, bool centring) {
    QPoint at(-scroll.x(), -scroll.y());
    if (centring && box.height() >= control.height()) at.setY((box.height() - control.height()) / 2 - scroll.y());
    if (centring && box.width() >= control.width()) at.setX((box.width() - control.width()) / 2 - scroll.x());
    return at;
}

QRect ToPictureRect(const QRect &onControl, int zoom) {
    const double z = zoom / 100.0;
    auto up = [z](int v) { return static_cast<int>(std::ceil(v / z)); };
    const int left = up(onControl.left()), top = up(onControl.top());
    // Built from left + width because QRect::right() is one pixel less. At zoom 150 an edge at 10
    // becomes 6.67 and rounds up to 7.
    const int right = up(onControl.left() + onControl.width()), bottom = up(onControl.top() + onControl.height());
    return QRect(QPoint(left, top), QSize(std::abs(right - left), std::abs(bottom - top)));
}

QSize ToDevicePixels(QSize units, double ratio) {
    return {static_cast<int>(std::floor(units.width() * ratio)), static_cast<int>(std::floor(units.height() * ratio))};
}

QRect ToDevicePixels(const QRect &units, double ratio) {
    const auto at = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
    return QRect(QPoint(at(units.left()), at(units.top())), QSize(at(units.width()), at(units.height())));
}

QSize ToWindowUnits(QSize devicePixels, double ratio) {
    return {static_cast<int>(std::ceil(devicePixels.width() / ratio)),
            static_cast<int>(std::ceil(devicePixels.height() / ratio))};
}

}  // namespace qm::view
