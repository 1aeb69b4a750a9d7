// Waits on worker threads: each runs its own thread's event loop, is woken only by its own sources
// (from whichever thread they wake it), and is ended by its own interrupt flag, not by the user
// interface's unwind request.

#include "platform/unwind.h"
#include "platform/wait.h"
#include "support/worker_thread.h"

#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A wait on a worker thread, and what the test sees of it.
struct WorkerWait
{
    int source = 0; // its address names the wait's source
    std::atomic<bool> done{false};
    std::atomic<bool> interrupt{false};
    std::atomic<int> looks{0};
    std::atomic<WaitOutcome> outcome{WaitOutcome::Unwound};
    std::atomic<bool> threwAfterwards{false};

    std::function<void()> Body()
    {
        return [this] {
            outcome = WaitUntil(
                [this] {
                    ++looks;
                    return done.load();
                },
                kThreadGuardMs / 2, &source, &interrupt);
            try {
                ThrowIfUnwindPending();
            } catch (const SessionUnwind&) {
                threwAfterwards = true;
            }
        };
    }
};

bool WaitsRunning(int count)
{
    return PollUntil([count] { return WaitsRunningInProcess() == count; });
}
} // namespace

// Two workers wait at the same time; a hundred wake-ups of one's source, from the test's thread, leave
// the other asleep, and each ends when its own source wakes it.
TEST(WaitOnWorkerThreads, TwoThreadsWaitAtOnceAndEachIsWokenOnlyByItsOwnSource)
{
    WorkerWait first;
    WorkerWait second;
    WorkerThread firstThread(first.Body());
    WorkerThread secondThread(second.Body());
    ASSERT_TRUE(WaitsRunning(2));

    for (int k = 0; k < 100; ++k)
        WakeWaits(&first.source);
    first.done = true;
    WakeWaits(&first.source);
    ASSERT_TRUE(firstThread.Finished());
    EXPECT_EQ(first.outcome, WaitOutcome::Done);
    EXPECT_GE(first.looks, 2);
    // Once at its start, and not once for the other's wake-ups.
    EXPECT_EQ(second.looks, 1);

    second.done = true;
    WakeWaits(&second.source);
    ASSERT_TRUE(secondThread.Finished());
    EXPECT_EQ(second.outcome, WaitOutcome::Done);
    EXPECT_EQ(second.looks, 2);
    EXPECT_EQ(WaitsRunningInProcess(), 0);
}

// Abandoning the session wakes the worker's wait (every wait looks again), which goes on: the request
// is the user interface's. Its own interrupt flag ends it, and the user interface's next wait unwinds as
// it always has.
TEST(WaitOnWorkerThreads, AWorkerWaitGoesOnThroughTheUnwindRequestAndEndsByItsInterruptFlag)
{
    WorkerWait worker;
    WorkerThread thread(worker.Body());
    ASSERT_TRUE(WaitsRunning(1));

    MarkSessionAbandoned();
    ASSERT_TRUE(PollUntil([&] { return worker.looks >= 2; }));
    worker.interrupt = true;
    WakeWaits(&worker.source);
    ASSERT_TRUE(thread.Finished());
    EXPECT_EQ(worker.outcome, WaitOutcome::Interrupted);
    EXPECT_FALSE(worker.threwAfterwards);
    EXPECT_THROW(WaitUntil([] { return false; }, kThreadGuardMs), SessionUnwind);
}

// A wait on the user interface's thread is woken from a worker, by its source or by a wake-up of every
// wait; without the wake-up it would run to its deadline.
TEST(WaitOnWorkerThreads, AWakeUpFromAWorkerReachesTheUserInterfacesWait)
{
    int source = 0;
    const struct
    {
        const char* name;
        std::function<void()> wake;
    } cases[] = {
        {"its source", [&] { WakeWaits(&source); }},
        {"every wait", [] { WakeAllWaits(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> done{false};
        WorkerThread worker([&] {
            if (!WaitsRunning(1))
                return;
            done = true;
            c.wake();
        });
        EXPECT_EQ(WaitUntil([&] { return done.load(); }, kThreadGuardMs, &source), WaitOutcome::Done);
        EXPECT_TRUE(worker.Finished());
    }
}

// An event handler on one thread (inside its wait) does not make another thread's wait a nested one.
TEST(WaitOnWorkerThreads, AHandlerOnOneThreadDoesNotRefuseAWaitOnAnother)
{
    std::atomic<bool> insideHandler{true};
    std::atomic<int> waitsOnWorker{-1};
    std::atomic<WaitOutcome> outcome{WaitOutcome::Unwound};
    bool handled = false;
    bool handlerInsideHandler = false;
    QTimer::singleShot(0, [&] {
        handlerInsideHandler = InsideEventHandler();
        WorkerThread worker([&] {
            insideHandler = InsideEventHandler();
            waitsOnWorker = ActiveWaitCount();
            outcome = WaitUntil([] { return true; });
        });
        handled = worker.Finished();
        WakeAllWaits();
    });
    EXPECT_EQ(WaitUntil([&] { return handled; }, kThreadGuardMs), WaitOutcome::Done);
    EXPECT_TRUE(handlerInsideHandler);
    EXPECT_FALSE(insideHandler);
    EXPECT_EQ(waitsOnWorker, 0);
    EXPECT_EQ(outcome, WaitOutcome::Done);
}
