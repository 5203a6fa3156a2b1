#include "slideshow/slide_ticker.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace qm::slideshow {

namespace {

class TimerTicker final : public SlideTicker {
public:
    void start(int intervalMs, std::function<void()> tick) override {
        QObject::disconnect(&timer_, nullptr, nullptr, nullptr);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, std::move(tick));
        timer_.start(intervalMs);
    }
    void stop() override { timer_.stop(); }
    bool running() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace

std::unique_ptr<SlideTicker> MakeTimerTicker() {
    return std::make_unique<TimerTicker>();
}

std::optional<int> SlideIntervalMs(const QString &method, int seconds) {
    // A time of 0 or less would tick without pause; such a show goes by hand.
    if (method != QLatin1String("auto") || seconds <= 0) return std::nullopt;
    return std::min(seconds, INT_MAX / 1000) * 1000;
}

}  // namespace qm::slideshow
