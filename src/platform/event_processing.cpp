#include "platform/event_processing.h"

#include "platform/frame_clock.h"
#include "platform/process_state.h"
#include "platform/unwind.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
// When the last whole pass of event processing ran on the calling thread: each thread processes its own
// events. The reset is the user-interface thread's; a worker's gate starts due with its thread.
thread_local FrameGate lastPass;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { lastPass.Open(); });

void Process(QEventLoop::ProcessEventsFlags flags)
{
    {
        EventHandlerScope handlers;
        QCoreApplication::processEvents(flags);
        // Objects released with deleteLater() are freed only by an event loop; ours is hand-made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    lastPass.Mark(FrameGate::Clock::now());
    ThrowIfUnwindPending();
}
} // namespace

void ProcessPendingEvents()
{
    Process(QEventLoop::AllEvents);
}

void ProcessEventsOrWait()
{
    Process(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void ProcessEventsBetweenBlocks()
{
    if (lastPass.Due(FrameGate::Clock::now())) {
        ProcessPendingEvents();
        return;
    }
    {
        EventHandlerScope handlers;
        // Looks at the queue under a lock and returns at once when it is empty; deferred deletes stay
        // for the next whole pass.
        QCoreApplication::sendPostedEvents();
    }
    ThrowIfUnwindPending();
}
