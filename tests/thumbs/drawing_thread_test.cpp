/*
 * Checks the hand-over between a drawing worker and the UI thread. A pass runs on the worker and
 * gives its steps to the UI thread through Synchronize, which needs that thread either to process
 * events or to call stop(). DecodeInOrder spreads cells over several decoders yet delivers them by
 * index. In each test the worker is declared after what its pass captures, so it is destroyed
 * first.
 */
#include "thumbs/drawing_thread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace qm {
namespace {

// Has to process events while it waits, since the worker's steps run on this thread. It gives up
// after 5000 rounds, at least five seconds, without reporting it, so callers check the outcome
// themselves.
void waitUntil(const std::function<bool()> &done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

TEST(DrawingThread, StepsRunOnTheUiThreadInOrder) {
    QObject context;
    std::vector<int> order;
    std::atomic<bool> onUi{true};
    TZekThreadDrawCanvas worker(&context);
    worker.start([&](TZekThreadDrawCanvas &self) {
        for (int i = 0; i < 5; ++i)
            self.Synchronize([&, i] {
                order.push_back(i);
                if (QThread::currentThread() != context.thread()) onUi = false;
            });
    });
    waitUntil([&] { return worker.finished(); });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onUi);
}

TEST(DrawingThread, StopServesTheWaitingStepAndEndsThePass) {
    QObject context;
    std::atomic<int> steps{0};
    std::atomic<bool> waiting{false};
    TZekThreadDrawCanvas worker(&context);
    worker.start([&](TZekThreadDrawCanvas &self) {
        while (!self.Terminated()) {
            waiting = true;
            // A false result means the step was refused because the pass is ending.
            if (!self.Synchronize([&] { ++steps; })) break;
        }
    });
    // The UI thread never runs its event loop here: the worker waits on it.
    while (!waiting) QThread::msleep(1);
    // The flag is raised just before Synchronize, so this pause gives the worker time to be really
    // waiting inside it when stop() comes.
    QThread::msleep(20);
    QElapsedTimer clock;
    clock.start();
    worker.stop();
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(worker.finished());
    // Either outcome is accepted: stop() may serve the waiting step or drop it, but no second one
    // may run.
    EXPECT_LE(steps.load(), 1);
    QCoreApplication::processEvents();  // late queued calls find nothing to do
}

TEST(DrawingThread, AnErrorInAStepEndsThePassQuietly) {
    QObject context;
    std::atomic<int> after{0};
    TZekThreadDrawCanvas worker(&context);
    worker.start([&](TZekThreadDrawCanvas &self) {
        self.Synchronize([] { throw std::runtime_error("unreadable"); });
        ++after;
    });
    waitUntil([&] { return worker.finished(); });
    // Needed beside the count below, which would also be 0 if the pass were merely stuck.
    EXPECT_TRUE(worker.finished());
    EXPECT_EQ(after.load(), 0);
}

TEST(DrawingThread, DestroyingAnUnstartedOrFinishedWorkerIsHarmless) {
    QObject context;
    { TZekThreadDrawCanvas idle(&context); }
    TZekThreadDrawCanvas done(&context);
    done.start([](TZekThreadDrawCanvas &) {});
    waitUntil([&] { return done.finished(); });
    done.stop();
    done.stop();
    SUCCEED();
}

// The first cell taken waits until the other decoder has made one, so later cells finish first.
TEST(DrawingThread, CellsMadeOnTwoThreadsAreDeliveredInOrder) {
    QObject context;
    std::vector<int> delivered;
    std::atomic<int> madeBy[2] = {0, 0};
    std::atomic<bool> first{true}, guardFired{false};
    TZekThreadDrawCanvas worker(&context);
    worker.start([&](TZekThreadDrawCanvas &self) {
        self.DecodeInOrder(
            12, 2,
            [&](int, int decoder) {
                // The exchange lets exactly one call see true, whichever decoder gets there first.
                if (first.exchange(false)) {
                    // The wait is bounded, so a DecodeInOrder that used a single decoder would
                    // fail through guardFired instead of hanging the test.
                    for (int i = 0; i < 10000 && madeBy[1 - decoder] == 0; ++i) QThread::msleep(1);
                    guardFired = madeBy[1 - decoder] == 0;
                }
                ++madeBy[decoder];
            },
            [&](int cell) { return self.Synchronize([&, cell] { delivered.push_back(cell); }); });
    });
    waitUntil([&] { return worker.finished(); });
    EXPECT_FALSE(guardFired);
    EXPECT_EQ(delivered, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(madeBy[0] + madeBy[1], 12);
}

TEST(DrawingThread, ADecoderErrorOrARefusedDeliveryEndsTheCells) {
    for (const bool throwing : {true, false}) {
        SCOPED_TRACE(throwing ? "a cell throws" : "delivery refused");
        QObject context;
        std::vector<int> delivered;
        std::atomic<int> after{0};
        TZekThreadDrawCanvas worker(&context);
        worker.start([&](TZekThreadDrawCanvas &self) {
            self.DecodeInOrder(
                40, 2,
                [&](int cell, int) {
                    if (throwing && cell == 3) throw std::runtime_error("unreadable");
                },
                [&](int cell) {
                    self.Synchronize([&, cell] { delivered.push_back(cell); });
                    return cell < 3;
                });
            ++after;
        });
        waitUntil([&] { return worker.finished(); });
        ASSERT_TRUE(worker.finished());
        EXPECT_EQ(after.load(), throwing ? 0 : 1);  // the error reaches the pass, which ends
        // Cell 3 is recorded before its delivery is refused, so 0 to 3 can arrive, four in all.
        // When cell 3 throws, earlier cells may still be undelivered, so only the upper limit and
        // the order are fixed.
        ASSERT_LE(delivered.size(), 4u);
        for (size_t i = 0; i < delivered.size(); ++i) EXPECT_EQ(delivered[i], int(i));
    }
}

}  // namespace
}  // namespace qm
