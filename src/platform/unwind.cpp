#include "platform/unwind.h"

#include "platform/process_state.h"
#include "platform/wait.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <utility>

namespace {
std::atomic<UnwindRequest> pendingUnwind{UnwindRequest::None};
thread_local int eventProcessingDepth = 0;
thread_local const std::atomic<bool>* threadAbandonFlag = nullptr;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { pendingUnwind = UnwindRequest::None; });

bool OnUserInterfaceThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || application->thread() == QThread::currentThread();
}
} // namespace

void MarkSessionAbandoned()
{
    // An exit asked for already stays asked for.
    UnwindRequest none = UnwindRequest::None;
    pendingUnwind.compare_exchange_strong(none, UnwindRequest::AbandonSession);
    WakeAllWaits();
}

void MarkProgramExit()
{
    pendingUnwind = UnwindRequest::ExitProgram;
    WakeAllWaits();
}

UnwindRequest PendingUnwind()
{
    return pendingUnwind;
}

bool ProgramExitRequested()
{
    return pendingUnwind == UnwindRequest::ExitProgram;
}

void ClearSessionAbandoned()
{
    UnwindRequest abandoned = UnwindRequest::AbandonSession;
    pendingUnwind.compare_exchange_strong(abandoned, UnwindRequest::None);
}

bool UnwindRequestedHere()
{
    // The thread is asked about only when something is pending: between blocks nothing usually is.
    if (threadAbandonFlag && threadAbandonFlag->load())
        return true;
    return pendingUnwind != UnwindRequest::None && OnUserInterfaceThread();
}

ThreadAbandonFlag::ThreadAbandonFlag(const std::atomic<bool>& flag)
    : previous_(std::exchange(threadAbandonFlag, &flag))
{
}

ThreadAbandonFlag::~ThreadAbandonFlag()
{
    threadAbandonFlag = previous_;
}

bool InsideEventHandler()
{
    return eventProcessingDepth > 0;
}

void ThrowIfUnwindPending()
{
    if (UnwindRequestedHere() && !InsideEventHandler())
        throw SessionUnwind{};
}

EventHandlerScope::EventHandlerScope()
{
    // Counted, so leaving an inner scope keeps the outer one's ban on throwing.
    ++eventProcessingDepth;
}

EventHandlerScope::~EventHandlerScope()
{
    --eventProcessingDepth;
}
