#include "platform/event_processing.h"

#include "platform/unwind.h"

#include <QCoreApplication>
#include <QEvent>

namespace {
void Process(QEventLoop::ProcessEventsFlags flags)
{
    {
        EventHandlerScope handlers;
        QCoreApplication::processEvents(flags);
        // Objects released with deleteLater() are freed only by an event loop; ours is hand-made.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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
