/*
 * Checks a worker that runs submitted loads one after another on its own thread and gives back a
 * shared ticket for each. Each test first parks the worker inside a load it controls and waits
 * until that load has begun, so whatever is submitted next is certain to be still waiting when the
 * queue is reordered or dropped. Loads are told apart by the width of their result.
 */
#include "view/load_worker.h"

#include "imaging/pixels/memory_budget.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace qm::view {
namespace {

imaging::LoadResult sized(int width) {
    imaging::LoadResult result;
    result.original = QSize(width, 1);
    return result;
}

// A load that runs until the test lets it end, to hold the worker busy.
struct Gate {
    std::promise<void> open;
    // Members initialise in declaration order, so this must stay below open, whose future it
    // takes.
    std::shared_future<void> opened = open.get_future().share();
    std::promise<void> entered;
    // The job captures this, so the gate must outlive the run. It can run only once, because a
    // second set_value on entered would throw.
    LoadTicket::Job job(int width) {
        return [this, width] {
            entered.set_value();
            opened.wait();
            return sized(width);
        };
    }
};

TEST(LoadWorker, RunsInOrderAndMovesAWaitingLoadToTheFront) {
    LoadWorker worker;
    Gate gate;
    std::vector<int> order;
    std::mutex orderMutex;
    auto record = [&](int width) {
        return [&, width] {
            std::lock_guard lock(orderMutex);
            order.push_back(width);
            return sized(width);
        };
    };
    const auto busy = worker.submit(QStringLiteral("busy"), gate.job(1));
    gate.entered.get_future().wait();
    EXPECT_TRUE(busy->started());
    const auto second = worker.submit(QStringLiteral("2"), record(2));
    const auto third = worker.submit(QStringLiteral("3"), record(3));
    EXPECT_FALSE(second->started());
    // The queue changes from 2, 3 to 3, 2 while the busy load still holds the worker.
    worker.moveToFront(third);
    gate.open.set_value();
    EXPECT_EQ(second->wait().original.width(), 2);
    EXPECT_EQ(third->wait().original.width(), 3);
    // Both waits have returned, so no load is still writing and order can be read without the
    // mutex.
    EXPECT_EQ(order, (std::vector<int>{3, 2}));
    EXPECT_EQ(busy->wait().original.width(), 1);
}

TEST(LoadWorker, DroppedLoadsNeverRunAndAnswerWaitersWithMinusOne) {
    std::atomic<int> runs{0};
    auto counted = [&] {
        ++runs;
        return sized(5);
    };
    std::promise<void> entered;
    // Runs until the worker is told to end, which its loads see as a cancelled decode.
    auto untilTheWorkerEnds = [&] {
        entered.set_value();
        while (!imaging::DecodeCancelRequested()) std::this_thread::yield();
        return sized(1);
    };
    // Declared outside the worker's scope so the tickets can still be asked after the worker is
    // destroyed.
    std::shared_ptr<LoadTicket> busy, kept, dropped, atEnd;
    bool droppedTold = false;
    {
        LoadWorker worker;
        busy = worker.submit(QStringLiteral("busy"), untilTheWorkerEnds);
        entered.get_future().wait();
        kept = worker.submit(QStringLiteral("kept"), counted);
        dropped = worker.submit(QStringLiteral("dropped"), counted);
        dropped->whenDone([&] { droppedTold = true; });
        worker.dropWaiting(kept);
        EXPECT_TRUE(dropped->done());
        EXPECT_TRUE(dropped->dropped());
        EXPECT_FALSE(dropped->started());
        EXPECT_EQ(dropped->wait().code, -1);
        // Submitted after the drop, so only the end of the worker can drop this one.
        atEnd = worker.submit(QStringLiteral("at end"), counted);
    }
    // The running load finished; the ones still waiting were dropped, never run.
    EXPECT_EQ(busy->wait().original.width(), 1);
    EXPECT_FALSE(busy->dropped());
    // Dropping answers those who wait, but does not call the whenDone callback.
    EXPECT_FALSE(droppedTold);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(kept->wait().code, -1);
    EXPECT_EQ(atEnd->wait().code, -1);
}

TEST(LoadWorker, WhenDoneRunsAtOnceForAFinishedLoadAndOnTheWorkerOtherwise) {
    LoadWorker worker;
    Gate gate;
    const auto ticket = worker.submit(QStringLiteral("a"), gate.job(7));
    gate.entered.get_future().wait();
    std::promise<std::thread::id> toldOn;
    // Registered while the gate is closed, so the load cannot have finished and the callback is
    // left to the worker thread.
    ticket->whenDone([&] { toldOn.set_value(std::this_thread::get_id()); });
    gate.open.set_value();
    EXPECT_NE(toldOn.get_future().get(), std::this_thread::get_id());
    bool toldAtOnce = false;
    ticket->whenDone([&] { toldAtOnce = true; });
    EXPECT_TRUE(toldAtOnce);
}

}  // namespace
}  // namespace qm::view
