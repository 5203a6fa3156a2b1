/*
 * Workers claim file indexes in order, load without the lock and put each result in the slot of
 * its index; the consumer empties the slots in the same order. One mutex guards the counters and
 * slots, and one condition variable serves both sides.
 */
#include "contactsheet/thumbnail_feed.h"

#include <algorithm>

namespace qm::contactsheet {

ThumbnailFeed::ThumbnailFeed(QStringList files, imaging::LoadRequest request, int decoders)
    : files_(std::move(files)),
      request_(std::move(request)),
      ahead_(4 * std::max(decoders, 1)),
      made_(size_t(files_.size())) {
    // Started last, when all that work() uses is initialised.
    for (int i = 0; i < std::max(decoders, 1) && i < files_.size(); ++i) workers_.emplace_back([this] { work(); });
}

ThumbnailFeed::~ThumbnailFeed() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread &worker : workers_) worker.join();
}

void ThumbnailFeed::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // With 2 decoders ahead_ is 8, so files 0 to 7 may start before the first picture is
        // taken.
        changed_.wait(lock, [this] { return stopping_ || started_ >= files_.size() || started_ < taken_ + ahead_; });
        if (stopping_ || started_ >= files_.size()) return;
        const qsizetype index = started_++;
        lock.unlock();
        imaging::LoadResult result = imaging::Load(files_[index], request_);
        lock.lock();
        made_[size_t(index)] = std::move(result);
        changed_.notify_all();
    }
}

QImage ThumbnailFeed::next() {
    return nextResult().picture;
}

imaging::LoadResult ThumbnailFeed::nextResult() {
    std::unique_lock lock(mutex_);
    // Past the end an empty result comes back instead of a wait without end.
    if (taken_ >= files_.size()) return {};
    const size_t index = size_t(taken_);
    changed_.wait(lock, [&] { return made_[index].has_value(); });
    imaging::LoadResult result = std::move(*made_[index]);
    made_[index].reset();
    ++taken_;
    changed_.notify_all();  // a worker may start the next one
    return result;
}

int DefaultDecoders() {
    // hardware_concurrency() may return 0 when unknown, which becomes 1.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
}

}  // namespace qm::contactsheet
