#pragma once
// What advances a timed slide show: a ticker started with the interval, so
// tests drive the show with a clock of their own instead of waiting.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qm::slideshow {

class SlideTicker {
public:
    virtual ~SlideTicker() = default;
    // Calls `tick` every `intervalMs` on the owning thread until stopped.
    virtual void start(int intervalMs, std::function<void()> tick) = 0;
    virtual void stop() = 0;
    virtual bool running() const = 0;
};

using SlideTickerFactory = std::function<std::unique_ptr<SlideTicker>()>;
// A ticker on a QTimer.
std::unique_ptr<SlideTicker> MakeTimerTicker();

// The timer's interval for `method` and `seconds`: with "auto" and a time
// above 0, seconds × 1000 ms; otherwise none (the show goes by hand).
std::optional<int> SlideIntervalMs(const QString &method, int seconds);

}  // namespace qm::slideshow
