#pragma once
// Moving a picture larger than the screen by dragging, within its edges:
// its top-left never comes below or right of the screen's, and its
// bottom-right never above or left of the screen's.

#include <QPoint>
#include <QSize>

#include <optional>

namespace qm::slideshow {

// The picture's new top-left when the cursor moves to `cursor` from the drag
// start `start` (both on the screen); the picture at `topLeft` with `picture`
// size on a `screen`. A picture lower than the screen (centred) keeps its
// height's place; one narrower keeps its width's; without a drag start
// nothing moves.
QPoint DragPicture(QPoint topLeft, QSize picture, QSize screen, std::optional<QPoint> start, QPoint cursor);

}  // namespace qm::slideshow
