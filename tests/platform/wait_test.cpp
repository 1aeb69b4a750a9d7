#include "platform/unwind.h"
#include "platform/wait.h"

#include <QElapsedTimer>
#include <QTimer>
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
