#include "platform/unwind.h"
#include "platform/wait.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {
bool Never()
{
    return false;
}
} // namespace

// An exception out of a handler leaves the wait, and no later wake-up may reach its event loop, which
// is gone by then (the address sanitizer sees a write to freed memory otherwise).
TEST(Wait, AnExceptionOutOfAHandlerLeavesNoWaitBehind)
{
    QTimer::singleShot(0, [] { throw std::runtime_error("out of a handler"); });
    EXPECT_THROW(WaitUntil(Never, 10000), std::runtime_error);
    EXPECT_EQ(ActiveWaitCount(), 0);
    EXPECT_FALSE(InsideEventHandler());
    WakeAllWaits();
    bool woken = false;
    QTimer::singleShot(0, [&] {
        woken = true;
        WakeAllWaits();
    });
    EXPECT_EQ(WaitUntil([&] { return woken; }, 10000), WaitOutcome::Done);
}

// A handler that runs inside a wait cannot start a second one: it returns at once, without throwing,
// and the first wait keeps its own deadline and condition.
TEST(Wait, AWaitInsideAHandlerReturnsAtOnceAndTheOuterWaitGoesOn)
{
    WaitOutcome inner = WaitOutcome::Done;
    qint64 innerMs = -1;
    int waitsInside = 0;
    QTimer::singleShot(0, [&] {
        waitsInside = ActiveWaitCount();
        QElapsedTimer clock;
        clock.start();
        inner = WaitUntil(Never, 5000);
        innerMs = clock.elapsed();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(WaitUntil(Never, 300), WaitOutcome::TimedOut);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(inner, WaitOutcome::Unwound);
    EXPECT_LT(innerMs, 1000);
    EXPECT_EQ(waitsInside, 1);
    EXPECT_EQ(ActiveWaitCount(), 0);
}

TEST(Wait, AnAbandonedSessionUnwindsTheWaitInTheSessionsFlowOnly)
{
    WaitOutcome inner = WaitOutcome::Done;
    QTimer::singleShot(0, [&] {
        MarkSessionAbandoned();
        inner = WaitUntil(Never, 5000);
    });
    EXPECT_THROW(WaitUntil(Never, 10000), SessionUnwind);
    EXPECT_EQ(inner, WaitOutcome::Unwound);
}

// A wake-up of one source leaves a wait on another source asleep: its condition is not looked at again
// until its own source, or a wake-up for every wait, comes.
TEST(Wait, AWakeUpOfOneSourceDoesNotWakeAWaitOnAnother)
{
    // Two distinct objects: waits tell sources apart by their addresses.
    int watched = 0;
    int other = 0;
    int looks = 0;
    int looksAfterOtherWakeUps = -1;
    bool done = false;
    QTimer::singleShot(0, [&] {
        for (int k = 0; k < 100; ++k)
            WakeWaits(&other);
        QTimer::singleShot(20, [&] {
            looksAfterOtherWakeUps = looks;
            done = true;
            WakeWaits(&watched);
        });
    });
    EXPECT_EQ(WaitUntil(
                  [&] {
                      ++looks;
                      return done;
                  },
                  10000, &watched),
              WaitOutcome::Done);
    // Once at the start, and not once for the hundred wake-ups of the other source.
    EXPECT_EQ(looksAfterOtherWakeUps, 1);
    EXPECT_EQ(looks, 2);
}

TEST(Wait, AWaitOnNothingInParticularIsWokenByEverySourceAndEveryWaitByWakeAllWaits)
{
    int source = 0;
    const struct
    {
        const char* name;
        WaitSource watched;
        std::function<void()> wake;
    } cases[] = {
        {"a wait on nothing in particular, woken by a source", nullptr, [&] { WakeWaits(&source); }},
        {"a wait on a source, woken by WakeAllWaits", &source, [] { WakeAllWaits(); }},
        {"a wait on a source, woken by its source", &source, [&] { WakeWaits(&source); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        QTimer::singleShot(0, [&] {
            done = true;
            c.wake();
        });
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(WaitUntil([&] { return done; }, 10000, c.watched), WaitOutcome::Done);
        EXPECT_LT(clock.elapsed(), 5000);
    }
}
