/*
 * Holds one pending unwind request and the current depth of event processing. Marking a request
 * wakes the running wait, which then throws or returns. Throwing happens only at depth zero and
 * leaves the request pending until it is cleared.
 */
#include "platform/unwind.h"

#include "platform/process_state.h"
#include "platform/wait.h"

namespace {
UnwindRequest pendingUnwind = UnwindRequest::None;
int eventProcessingDepth = 0;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { pendingUnwind = UnwindRequest::None; });
} // namespace

void MarkSessionAbandoned()
{
    // A pending program exit outranks this and stays.
    if (pendingUnwind == UnwindRequest::None)
        pendingUnwind = UnwindRequest::AbandonSession;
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
    if (pendingUnwind == UnwindRequest::AbandonSession)
        pendingUnwind = UnwindRequest::None;
}

bool InsideEventHandler()
{
    return eventProcessingDepth > 0;
}

void ThrowIfUnwindPending()
{
    if (pendingUnwind != UnwindRequest::None && !InsideEventHandler())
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
