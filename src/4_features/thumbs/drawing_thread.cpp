#include "thumbs/drawing_thread.h"

#include "imaging/pixels/memory_budget.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace qm {

struct TZekThreadDrawCanvas::Shared {
    mutable std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    std::atomic<bool> cancelled{false};  // stopRequested for the pass's picture loads
    bool finished = false;
    const std::function<void()> *pending = nullptr;
    bool pendingDone = false;
    std::exception_ptr pendingError;

    // UI thread: runs the step the worker waits on, if there is one.
    void serve() {
        std::unique_lock lock(mutex);
        const std::function<void()> *step = pending;
        if (!step) return;
        pending = nullptr;
        lock.unlock();
        std::exception_ptr error;
        try {
            (*step)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        pendingError = error;
        pendingDone = true;
        changed.notify_all();
    }
};

TZekThreadDrawCanvas::TZekThreadDrawCanvas(QObject *uiContext)
    : shared_(std::make_shared<Shared>()), uiContext_(uiContext) {}

TZekThreadDrawCanvas::~TZekThreadDrawCanvas() {
    stop();
}

void TZekThreadDrawCanvas::start(Pass pass) {
    thread_ = std::thread([this, pass = std::move(pass), shared = shared_] {
        const imaging::DecodeCancelScope loadsEndWithThePass(shared->cancelled);
        try {
            pass(*this);
        } catch (...) {
            // An error ends the pass; what was drawn stays.
        }
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->changed.notify_all();
    });
}

void TZekThreadDrawCanvas::requestStop() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopRequested = true;
        shared_->cancelled = true;
        shared_->changed.notify_all();  // a pass waiting for a cell from another decoder
    }
    imaging::WakeDecodesWaitingForMemory();
}

void TZekThreadDrawCanvas::stop() {
    if (!thread_.joinable()) return;
    requestStop();
    {
        std::unique_lock lock(shared_->mutex);
        while (!shared_->finished) {
            if (shared_->pending) {
                lock.unlock();
                shared_->serve();
                lock.lock();
                continue;
            }
            shared_->changed.wait(lock, [this] { return shared_->finished || shared_->pending; });
        }
    }
    thread_.join();
}

bool TZekThreadDrawCanvas::finished() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->finished;
}

bool TZekThreadDrawCanvas::Terminated() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->stopRequested;
}

bool TZekThreadDrawCanvas::Synchronize(const std::function<void()> &step) {
    std::unique_lock lock(shared_->mutex);
    if (shared_->stopRequested) return false;
    shared_->pending = &step;
    shared_->pendingDone = false;
    shared_->pendingError = nullptr;
    shared_->changed.notify_all();  // a stopping UI thread serves it at once
    lock.unlock();
    // A queued call serves the step in the UI thread's event loop; it holds
    // the shared state, so a late call after the thread is gone does nothing.
    QMetaObject::invokeMethod(
        uiContext_, [shared = shared_] { shared->serve(); }, Qt::QueuedConnection);
    lock.lock();
    shared_->changed.wait(lock, [this] { return shared_->pendingDone; });
    if (shared_->pendingError) std::rethrow_exception(std::exchange(shared_->pendingError, nullptr));
    return true;
}

void TZekThreadDrawCanvas::DecodeInOrder(int count, int decoders,
                                         const std::function<void(int cell, int decoder)> &make,
                                         const std::function<bool(int cell)> &deliver) {
    Shared &shared = *shared_;
    // Under shared.mutex: what is taken and made, and whether the pass goes on.
    std::vector<char> made(size_t(std::max(count, 0)), 0);
    int next = 0;
    bool quit = false;
    std::exception_ptr error;
    const auto goesOn = [&] { return !quit && !shared.stopRequested; };
    // Makes the next cell not taken, if any; called and returning with the lock held.
    const auto makeNext = [&](std::unique_lock<std::mutex> &lock, int decoder) {
        const int cell = next++;
        lock.unlock();
        std::exception_ptr failed;
        try {
            make(cell, decoder);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed) {
            if (!error) error = failed;
            quit = true;
        } else {
            made[size_t(cell)] = 1;
        }
        shared.changed.notify_all();
    };

    std::vector<std::thread> helpers;
    const auto stopHelpers = [&] {
        {
            std::lock_guard stopping(shared.mutex);
            quit = true;
            shared.changed.notify_all();
        }
        for (std::thread &helper : helpers)
            if (helper.joinable()) helper.join();
    };
    // Whatever ends the loop below, an exception too, the helpers stop taking cells and are waited for.
    struct AtExit {
        const std::function<void()> run;
        ~AtExit() { run(); }
    } const helpersStop{stopHelpers};
    // The pass's own thread only hands cells over, so a finished cell never waits behind a decode.
    for (int decoder = 0; decoder < std::min(decoders, count); ++decoder) {
        helpers.emplace_back([&, decoder] {
            // The helper's loads end with the pass like the pass's own.
            const imaging::DecodeCancelScope loadsEndWithThePass(shared.cancelled);
            std::unique_lock lock(shared.mutex);
            while (goesOn() && next < count) makeNext(lock, decoder);
        });
    }

    int shown = 0;
    std::unique_lock lock(shared.mutex);
    while (shown < count && goesOn()) {
        if (made[size_t(shown)]) {
            lock.unlock();
            const bool more = deliver(shown);
            lock.lock();
            if (more)
                ++shown;
            else
                quit = true;
        } else {
            shared.changed.wait(lock);
        }
    }
    lock.unlock();
    stopHelpers();  // before an error is raised: they use what the caller holds
    if (error) std::rethrow_exception(error);
}

}  // namespace qm
