/*
 * Runs queued loads on one thread and hands each result over through its ticket. The worker's
 * mutex guards the queue and the stop flag, while each ticket's own mutex guards its state and
 * result. A ticket leaves the queue either to run or to be dropped, and both ways end in finish(),
 * which wakes the waiters. Callbacks run with no lock held.
 */
#include "view/load_worker.h"

#include "imaging/pixels/memory_budget.h"

#include <algorithm>
#include <new>

namespace qm::view {

bool LoadTicket::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

bool LoadTicket::started() const {
    std::lock_guard lock(mutex_);
    return started_;
}

bool LoadTicket::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

// Returns a copy, so several holders can wait for the same load. A job must not wait for a ticket
// queued behind it, because the one thread would block itself.
imaging::LoadResult LoadTicket::wait() const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return done_; });
    return result_;
}

void LoadTicket::whenDone(std::function<void()> ready) {
    {
        std::lock_guard lock(mutex_);
        if (!done_) {
            // A single callback is kept: a second call before the load ends replaces the first.
            ready_ = std::move(ready);
            return;
        }
        if (dropped_) return;
    }
    ready();
}

void LoadTicket::finish(imaging::LoadResult result, bool dropped) {
    std::function<void()> ready;
    {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
        done_ = true;
        dropped_ = dropped;
        if (!dropped) ready = std::move(ready_);
        ready_ = nullptr;
        job_ = nullptr;  // what the job held (an album item's bytes) goes now
        changed_.notify_all();
    }
    // Called after unlocking, so the callback may use the ticket again without deadlock.
    if (ready) ready();
}

namespace {
imaging::LoadResult droppedResult() {
    imaging::LoadResult result;
    result.code = -1;
    result.error = QStringLiteral("the load was no longer wanted");
    return result;
}
}  // namespace

// The thread starts running here, so thread_ must stay the last member: the mutex, queue and flags
// have to exist before run() uses them.
LoadWorker::LoadWorker() : thread_([this] { run(); }) {}

LoadWorker::~LoadWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Set before the wake-up below, so that a decode woken from its wait for memory finds the
        // flag raised.
        cancelled_ = true;
    }
    wake_.notify_all();
    imaging::WakeDecodesWaitingForMemory();
    thread_.join();
    // After the join no other thread takes from the queue; finishing these tickets releases anyone
    // still in wait().
    for (const auto &ticket : waiting_) ticket->finish(droppedResult(), true);
}

std::shared_ptr<LoadTicket> LoadWorker::submit(QString key, LoadTicket::Job job) {
    auto ticket = std::make_shared<LoadTicket>(std::move(key), std::move(job));
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(ticket);
    }
    wake_.notify_one();
    return ticket;
}

void LoadWorker::moveToFront(const std::shared_ptr<LoadTicket> &ticket) {
    std::lock_guard lock(mutex_);
    const auto at = std::find(waiting_.begin(), waiting_.end(), ticket);
    if (at == waiting_.end()) return;
    waiting_.erase(at);
    waiting_.push_front(ticket);
}

void LoadWorker::dropWaiting(const std::shared_ptr<LoadTicket> &keep) {
    std::deque<std::shared_ptr<LoadTicket>> dropped;
    {
        std::lock_guard lock(mutex_);
        std::deque<std::shared_ptr<LoadTicket>> kept;
        for (auto &ticket : waiting_) (ticket == keep ? kept : dropped).push_back(std::move(ticket));
        waiting_ = std::move(kept);
    }
    for (const auto &ticket : dropped) ticket->finish(droppedResult(), true);
}

void LoadWorker::run() {
    const imaging::DecodeCancelScope loadsEndWithTheWorker(cancelled_);
    for (;;) {
        std::shared_ptr<LoadTicket> ticket;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Tested before the queue, so stopping leaves waiting loads to the destructor.
            if (stopping_) return;
            ticket = std::move(waiting_.front());
            waiting_.pop_front();
        }
        {
            std::lock_guard started(ticket->mutex_);
            ticket->started_ = true;
        }
        imaging::LoadResult result;
        try {
            // Run without the ticket's lock, so done() and started() answer during a long decode.
            // The job cannot be cleared meanwhile, since dropping touches only tickets still
            // queued.
            result = ticket->job_();
        } catch (const std::bad_alloc &) {
            result.code = 2;
            result.error = QStringLiteral("out of memory");
        }
        ticket->finish(std::move(result), false);
    }
}

}  // namespace qm::view
