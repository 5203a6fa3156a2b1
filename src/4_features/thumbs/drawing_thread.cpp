#include "thumbs/drawing_thread.h"

#include "imaging/pixels/memory_budget.h"

#include <atomic>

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

}  // namespace qm
