#pragma once

// How a session is left without returning through its steps. A teardown throws SessionUnwind at once;
// an event handler (the Abort button, Exit) cannot throw across Qt's event dispatch, so it only marks
// the request, and the wait or event-processing step that ran the handler throws once it is back in
// the session's own flow. Only the drop loop catches SessionUnwind.
//
// The request is process-wide and is for the user-interface thread (the application's main thread),
// where the session runs today: its waits and event processing follow it. A worker thread's do not; a
// worker's waits are ended by interrupt flags of their own (platform/wait.h). The mark may be set and
// read from any thread. Whether the calling thread is inside an event handler is the thread's own.

#include <atomic>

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

// True when an unwind is pending and the calling thread follows it (the user-interface thread), or when
// the calling thread's own abandon flag is set (see ThreadAbandonFlag).
bool UnwindRequestedHere();

// Gives the calling thread an abandon flag of its own for as long as it lives: once the flag is set
// (from any thread, then waking the thread's waits), the thread's waits and event processing unwind as
// the user-interface thread's do for an abandoned session. A session's worker thread holds one over its
// session's flag; the process-wide request is not involved.
class ThreadAbandonFlag
{
public:
    explicit ThreadAbandonFlag(const std::atomic<bool>& flag);
    ~ThreadAbandonFlag();
    ThreadAbandonFlag(const ThreadAbandonFlag&) = delete;
    ThreadAbandonFlag& operator=(const ThreadAbandonFlag&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// True while an event handler runs inside one of the calling thread's waits or event-processing steps.
// Code there must not throw; it finishes its steps and returns.
bool InsideEventHandler();

// Throws SessionUnwind when an unwind is requested here and the caller is in the session's own flow.
void ThrowIfUnwindPending();

// Counts how deep the calling thread is inside event processing that the program started itself.
class EventHandlerScope
{
public:
    EventHandlerScope();
    ~EventHandlerScope();
    EventHandlerScope(const EventHandlerScope&) = delete;
    EventHandlerScope& operator=(const EventHandlerScope&) = delete;
};
