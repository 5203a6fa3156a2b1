#include "slideshow/slide_drag.h"

#include <algorithm>
#include <cstdlib>

namespace qm::slideshow {

QPoint DragPicture(QPoint topLeft, QSize picture, QSize screen, std::optional<QPoint> start, QPoint cursor) {
    // A press outside the window brings no start: moving from (0, 0) would make the picture jump.
    if (!start) return topLeft;
    int top = topLeft.y(), left = topLeft.x();
    const int dy = start->y() - cursor.y();
    // A picture lower than the screen is centred (top above 0) and keeps its height's place;
    // each direction is judged on its own, so a panorama still moves sideways.
    if (top <= 0) {
        if (dy <= 0)
            top = std::min(top - dy, 0);
        else if (std::abs(top) + screen.height() < picture.height())
            top = std::max(top - dy, screen.height() - picture.height());
    }
    const int dx = start->x() - cursor.x();
    if (dx <= 0 && picture.width() > screen.width())
        left = std::min(left - dx, 0);
    else if (dx > 0 && std::abs(left) + screen.width() < picture.width())
        left = std::max(left - dx, screen.width() - picture.width());
    return {left, top};
}

}  // namespace qm::slideshow
