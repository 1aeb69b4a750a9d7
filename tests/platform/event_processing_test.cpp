#include "platform/event_processing.h"
#include "platform/frame_clock.h"
#include "platform/unwind.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Calls ProcessEventsBetweenBlocks as an upload does between its blocks, for a while.
template <typename Body> void BetweenBlocksFor(int milliseconds, Body body)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        ProcessEventsBetweenBlocks();
        body();
    }
}
} // namespace

// A whole pass of event processing (a timer of interval 0 fires once in each) runs about once a frame,
// however many blocks go by, and at least once a frame.
TEST(EventProcessingBetweenBlocks, RunsAWholePassOncePerFrameInterval)
{
    QTimer everyPass;
    everyPass.setInterval(0);
    int passes = 0;
    QObject::connect(&everyPass, &QTimer::timeout, [&] { ++passes; });
    everyPass.start();
    ProcessPendingEvents();
    passes = 0;

    constexpr int kMs = 320;
    long blocks = 0;
    BetweenBlocksFor(kMs, [&] { ++blocks; });
    const long frames = kMs / kFrameInterval.count();
    EXPECT_GT(blocks, 100 * frames);
    EXPECT_LE(passes, frames + 2);
    // Scheduling on a busy machine may stretch a frame; most frames still get their pass.
    EXPECT_GE(passes, frames / 2);
}

// An event known to be waiting, one posted to the program, is delivered before the next block.
TEST(EventProcessingBetweenBlocks, DeliversAPostedEventBeforeTheNextBlock)
{
    ProcessPendingEvents();
    QObject receiver;
    bool delivered = false;
    ProcessEventsBetweenBlocks();
    QMetaObject::invokeMethod(
        &receiver, [&] { delivered = true; }, Qt::QueuedConnection);
    ProcessEventsBetweenBlocks();
    EXPECT_TRUE(delivered);
}

// A timer, as a click reaches the program through the window system, is handled within a frame.
TEST(EventProcessingBetweenBlocks, HandlesATimerWithinAFrameOfItsTime)
{
    QElapsedTimer clock;
    clock.start();
    qint64 firedAt = -1;
    QTimer::singleShot(50, Qt::PreciseTimer, [&] { firedAt = clock.elapsed(); });
    BetweenBlocksFor(200, [] {});
    ASSERT_GE(firedAt, 50);
    // A frame, and room for a busy machine.
    EXPECT_LE(firedAt, 50 + kFrameInterval.count() + 25);
}

// A handler that asks to abandon the session (the Abort button) ends the blocks: the next call throws
// in the session's flow, never inside the handler.
TEST(EventProcessingBetweenBlocks, AnAbortRequestedByAHandlerUnwindsTheBlocks)
{
    const struct
    {
        const char* name;
        int delayMs;
    } cases[] = {
        {"a posted call", 0},
        {"a timer", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool threwInHandler = false;
        QTimer::singleShot(c.delayMs, Qt::PreciseTimer, [&] {
            MarkSessionAbandoned();
            try {
                ThrowIfUnwindPending();
            } catch (const SessionUnwind&) {
                threwInHandler = true;
            }
        });
        long blocksAfter = 0;
        EXPECT_THROW(BetweenBlocksFor(10000, [&] { blocksAfter += PendingUnwind() != UnwindRequest::None; }),
                     SessionUnwind);
        EXPECT_FALSE(threwInHandler);
        EXPECT_EQ(blocksAfter, 0);
        ClearSessionAbandoned();
    }
}
