/*
 * Hands out picture numbers by counting with wrap-around, or from a shuffled list of the numbers
 * still to come, which peekNext() fills once empty and next() shortens.
 */
#include "slideshow/slide_order.h"

#include <QRandomGenerator>

#include <algorithm>

namespace qm::slideshow {

DrawPosition UniformDraw() {
    return [](int count) { return int(QRandomGenerator::global()->bounded(count)); };
}

SlideOrder::SlideOrder(bool random, DrawPosition draw) : random_(random), draw_(std::move(draw)) {}

void SlideOrder::refill(int count) {
    // Numbers left from a longer list (the folder changed) are no pictures any more.
    pending_.removeIf([count](int number) { return number >= count; });
    // Numbers new in a longer list join only at the next refill.
    if (!pending_.isEmpty()) return;
    for (int number = 0; number < count; ++number) pending_.append(number);
    ShuffleByMovingFirst(pending_, draw_);
}

int SlideOrder::peekNext(int current, int count) {
    if (count <= 0) return -1;
    // A current outside −1 .. count − 1 restarts at 0, as does the last one: 4 of 5 gives 0.
    if (!random_) return current + 1 < count && current >= -1 ? current + 1 : 0;
    refill(count);
    return pending_.first();
}

int SlideOrder::next(int current, int count) {
    const int number = peekNext(current, count);
    if (random_ && number >= 0) pending_.removeFirst();
    return number;
}

int SlideOrder::previous(int current, int count) {
    if (random_ || count <= 0) return next(current, count);
    // The first picture, or one out of range, leads to the last.
    return current > 0 && current < count ? current - 1 : count - 1;
}

}  // namespace qm::slideshow
