#include "imaging/pixels/memory_budget.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace qm::imaging {
namespace {

constexpr int64_t kSmallestBudget = int64_t(16) << 20;

struct Budget {
    std::mutex mutex;
    std::condition_variable released;
    int64_t limit = kDefaultMemoryBudgetBytes;
    int64_t inUse = 0;
};

Budget &budget() {
    static Budget b;
    return b;
}

thread_local DecodeBudgetScope *currentScope = nullptr;
thread_local const std::atomic<bool> *currentCancel = nullptr;

bool cancelled() {
    return currentCancel && currentCancel->load();
}

}  // namespace

void SetMemoryBudget(int64_t bytes) {
    Budget &b = budget();
    {
        std::lock_guard lock(b.mutex);
        b.limit = std::max(bytes, kSmallestBudget);
    }
    b.released.notify_all();
}

int64_t MemoryBudget() {
    std::lock_guard lock(budget().mutex);
    return budget().limit;
}

int64_t MemoryBudgetInUse() {
    std::lock_guard lock(budget().mutex);
    return budget().inUse;
}

DecodeCancelScope::DecodeCancelScope(const std::atomic<bool> &cancelled) : outer_(currentCancel) {
    currentCancel = &cancelled;
}

DecodeCancelScope::~DecodeCancelScope() {
    currentCancel = outer_;
}

void WakeDecodesWaitingForMemory() {
    Budget &b = budget();
    // Under the lock: a load between its check of the flag and its wait still hears this.
    std::lock_guard lock(b.mutex);
    b.released.notify_all();
}

bool DecodeCancelRequested() {
    return cancelled();
}

DecodeBudgetScope::DecodeBudgetScope() : outer_(currentScope) {
    currentScope = this;
}

DecodeBudgetScope::~DecodeBudgetScope() {
    currentScope = outer_;
    if (charged_ == 0) return;
    Budget &b = budget();
    {
        std::lock_guard lock(b.mutex);
        b.inUse -= charged_;
    }
    b.released.notify_all();
}

bool ChargeDecodeMemory(int64_t bytes) {
    if (bytes <= 0) return true;
    Budget &b = budget();
    std::unique_lock lock(b.mutex);
    DecodeBudgetScope *scope = currentScope;
    if (!scope) return bytes <= b.limit;
    // Everything this thread's loads hold, the outer ones of a nested load included.
    int64_t mine = 0;
    for (DecodeBudgetScope *s = scope; s; s = s->outer_) mine += s->charged_;
    const auto refuse = [scope] {
        scope->refused_ = true;
        return false;
    };
    if (mine + bytes > b.limit) return refuse();
    if (mine == 0) {
        // Holding nothing, this load may wait for others to finish; they never wait for it.
        // A load no longer wanted does not start, nor wait to.
        b.released.wait(lock, [&] { return b.inUse + bytes <= b.limit || bytes > b.limit || cancelled(); });
        if (bytes > b.limit || cancelled()) return refuse();
    } else if (b.inUse + bytes > b.limit) {
        return refuse();
    }
    b.inUse += bytes;
    scope->charged_ += bytes;
    return true;
}

bool ChargePicture(int64_t width, int64_t height, int bytesPerPixel, int copies) {
    if (width <= 0 || height <= 0) return true;
    const int64_t most = std::numeric_limits<int64_t>::max() / 16;
    if (width > most / height) return false;
    const int64_t pixels = width * height;
    if (pixels > most / (int64_t(bytesPerPixel) * copies)) return false;
    return ChargeDecodeMemory(pixels * bytesPerPixel * copies);
}

}  // namespace qm::imaging
