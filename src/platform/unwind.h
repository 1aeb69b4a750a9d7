#pragma once

// How a session is left without returning through its steps. A teardown throws SessionUnwind at once;
// an event handler (the Abort button, Exit) cannot throw across Qt's event dispatch, so it only marks
// the request, and the wait or event-processing step that ran the handler throws once it is back in
// the session's own flow. Only the drop loop catches SessionUnwind.

struct SessionUnwind
{
};

enum class UnwindRequest
{
    None,
    AbandonSession, // the running session ends; the drop loop polls again
    ExitProgram, // the drop loop returns to main
};

void MarkSessionAbandoned();
void MarkProgramExit();
UnwindRequest PendingUnwind();
bool ProgramExitRequested();
// Called by the drop loop when it restarts: an abandoned session's mark has been honoured.
void ClearSessionAbandoned();

// True while an event handler runs inside one of our waits or event-processing steps. Code there must
// not throw; it finishes its steps and returns.
bool InsideEventHandler();

// Throws SessionUnwind when an unwind is pending and the caller is in the session's own flow.
void ThrowIfUnwindPending();

// Counts how deep the program is inside event processing that it started itself.
class EventHandlerScope
{
public:
    EventHandlerScope();
    ~EventHandlerScope();
    EventHandlerScope(const EventHandlerScope&) = delete;
    EventHandlerScope& operator=(const EventHandlerScope&) = delete;
};
