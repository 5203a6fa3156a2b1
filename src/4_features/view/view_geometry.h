#pragma once
// The arithmetic of the image area: fitting, zoom steps, centring, and
// turning marked rectangles into picture coordinates.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace qm::view {

// The size of a picture fitted to the view (small pictures are enlarged
// too), rounded to the nearest pixel.
QSize FitToView(QSize picture, QSize view);
// The same with floor: the size the shown copy is shrunk to.
QSize FitToViewFloor(QSize picture, QSize view);
// The percentage a fitted picture is shown at: ceil(100 × shown width / width).
int FittedZoom(int shownWidth, int pictureWidth);
// The control's size at a zoom (percent), rounded to the nearest pixel.
QSize ZoomedSize(QSize picture, int zoom);

// The zoom commands' steps: +10 below 100, +25 from 100, never beyond
// 1000; −10 up to 100 (never below 1), −25 above. Unchanged when the step
// is not allowed.
int ZoomIn(int zoom);
int ZoomOut(int zoom);

// The control's top-left in the scroll box: centred where it is smaller
// than the box when `centring`, else at the scroll position.
QPoint PlaceInView(QSize control, QSize box, QPoint scroll, bool centring);

// A rectangle marked on the control at `zoom` in picture coordinates: each
// edge divided by zoom / 100 and rounded up.
QRect ToPictureRect(const QRect &onControl, int zoom);

// A screen's device pixels per window unit (2 on a screen scaled to 200 %): pictures are
// laid out in device pixels, the window in its units. A box in units holds the device
// pixels it covers whole; a picture of device pixels needs the units that cover it.
QSize ToDevicePixels(QSize units, double ratio);
QRect ToDevicePixels(const QRect &units, double ratio);
QSize ToWindowUnits(QSize devicePixels, double ratio);

}  // namespace qm::view
