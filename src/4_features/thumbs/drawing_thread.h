#pragma once
// The worker of one drawing pass of a thumbnail panel. It reads pictures
// on its own thread and hands every step that touches windows, cells or
// the album reader to the UI thread, waiting until that step has run.
// Stopping asks the pass to end and waits for it while still serving the
// steps it hands over, so the two threads never wait on each other. A pass
// may decode on more threads (DecodeInOrder); those never hand steps over.

#include <QObject>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qm {

class TZekThreadDrawCanvas {
public:
    using Pass = std::function<void(TZekThreadDrawCanvas &)>;

    // Steps run in `uiContext`'s thread (the UI thread), which must outlive the worker.
    explicit TZekThreadDrawCanvas(QObject *uiContext);
    ~TZekThreadDrawCanvas();  // stops the pass
    TZekThreadDrawCanvas(const TZekThreadDrawCanvas &) = delete;
    TZekThreadDrawCanvas &operator=(const TZekThreadDrawCanvas &) = delete;

    void start(Pass pass);  // once; a drawing thread is never reused
    // Asks the pass to end without waiting: a picture it has not started to
    // decode is not decoded, nor waited for in the memory budget.
    void requestStop();
    // UI thread: asks the pass to end and waits for it, serving its steps.
    void stop();
    bool finished() const;

    // Worker: the end request, checked before and after every step.
    bool Terminated() const;
    // Worker: runs `step` on the UI thread and waits. False when the pass
    // was told to end before the step ran; an exception the step raised is
    // raised here again.
    bool Synchronize(const std::function<void()> &step);
    // Worker: makes cells 0 … count − 1 on `decoders` threads of their own
    // (numbered 0 … decoders − 1), each taking the next cell nobody has
    // taken, and hands every made cell to `deliver` on this thread, in cell
    // order, as soon as it and the cells before it are made. Ends early, starting no further cell, when
    // the pass is told to end or `deliver` gives false; the other threads
    // have ended when it returns. An exception of `make` or `deliver` is
    // raised here again once they have.
    void DecodeInOrder(int count, int decoders, const std::function<void(int cell, int decoder)> &make,
                       const std::function<bool(int cell)> &deliver);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    QObject *uiContext_;
    std::thread thread_;
};

}  // namespace qm
