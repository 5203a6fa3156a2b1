#pragma once
// A picture decoded on a thread of its own while the caller goes on (a
// background or wallpaper read when its view is set up); take() waits for
// it when it is needed before it is done.

#include <QImage>

#include <functional>
#include <future>

namespace qm::view {

class PictureLater {
public:
    PictureLater() = default;
    explicit PictureLater(std::function<QImage()> decode)
        : picture_(std::async(std::launch::async, std::move(decode))) {}

    bool pending() const { return picture_.valid(); }
    // The picture, once; a null picture when none was asked for.
    QImage take() { return picture_.valid() ? picture_.get() : QImage(); }

private:
    std::future<QImage> picture_;
};

}  // namespace qm::view
