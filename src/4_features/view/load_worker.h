#pragma once
// A thread that runs picture loads one at a time, in the order asked. Each
// load is a ticket: whoever holds it may wait for its value or be told when
// it is there. Loads not yet started can be dropped; the running one always
// ends (decoders cannot be stopped half-way), and its value is simply not used.

#include "imaging/picture_load.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qm::view {

class LoadTicket {
public:
    using Job = std::function<imaging::LoadResult()>;
    LoadTicket(QString key, Job job) : key_(std::move(key)), job_(std::move(job)) {}

    // What was asked for (a file and the box it is fitted into), to find a load again.
    const QString &key() const { return key_; }
    bool done() const;
    // Running or done: it will not wait behind other loads any more.
    bool started() const;
    // Dropped before it ran: it never will.
    bool dropped() const;
    // Blocks until the load has run; a dropped load answers with code −1.
    imaging::LoadResult wait() const;
    // `ready` runs once the value is there: at once on this thread when it
    // already is, else on the worker's thread. Not for dropped loads.
    void whenDone(std::function<void()> ready);

private:
    friend class LoadWorker;
    void finish(imaging::LoadResult result, bool dropped);

    const QString key_;
    Job job_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool started_ = false;
    bool done_ = false;
    bool dropped_ = false;
    imaging::LoadResult result_;
    std::function<void()> ready_;
};

class LoadWorker {
public:
    LoadWorker();
    ~LoadWorker();  // drops the waiting loads and waits for the running one
    LoadWorker(const LoadWorker &) = delete;
    LoadWorker &operator=(const LoadWorker &) = delete;

    std::shared_ptr<LoadTicket> submit(QString key, LoadTicket::Job job);
    // Runs `ticket` next when it is still waiting.
    void moveToFront(const std::shared_ptr<LoadTicket> &ticket);
    // Drops every waiting load except `keep`.
    void dropWaiting(const std::shared_ptr<LoadTicket> &keep = nullptr);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<LoadTicket>> waiting_;
    bool stopping_ = false;
    std::atomic<bool> cancelled_{false};  // a load waiting for memory gives up when the worker ends
    std::thread thread_;
};

}  // namespace qm::view
