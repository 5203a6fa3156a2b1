#pragma once
// The order of a slide show: sequential with wrap-around both ways, or
// shuffled so that every picture shows once before any repeats. The shuffle
// of the music list is the same move-the-first-entry shuffle.

#include <QList>

#include <functional>

namespace qm::slideshow {

// A position drawn uniformly from 0 .. count − 1 (count ≥ 1).
using DrawPosition = std::function<int(int count)>;
DrawPosition UniformDraw();

// `count` times: draw a position p and move the first entry to p.
template <class T>
void ShuffleByMovingFirst(QList<T> &list, const DrawPosition &draw) {
    const int count = int(list.size());
    for (int i = 0; i < count; ++i) list.move(0, draw(count));
}

class SlideOrder {
public:
    explicit SlideOrder(bool random, DrawPosition draw = UniformDraw());

    bool random() const { return random_; }
    // The picture after `current` of `count` pictures; −1 when there are none.
    int next(int current, int count);
    // Sequential: the picture before `current`. Shuffled: as next(), the next
    // number of the shuffled order, so going back never repeats a picture early.
    int previous(int current, int count);
    // What next() will give, without taking it: the picture to load ahead.
    int peekNext(int current, int count);
    // The shuffled numbers not shown yet in this round.
    const QList<int> &pending() const { return pending_; }

private:
    void refill(int count);

    bool random_;
    DrawPosition draw_;
    QList<int> pending_;
};

}  // namespace qm::slideshow
