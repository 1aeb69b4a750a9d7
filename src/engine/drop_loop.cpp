#include "engine/drop_loop.h"

#include "engine/beside_user_interface.h"
#include "engine/session.h"
#include "engine/session_config_source.h"
#include "engine/session_gate.h"
#include "engine/take_drop.h"
#include "ftp/socket_error.h"
#include "platform/drop_queue.h"
#include "platform/event_processing.h"
#include "platform/unwind.h"

#include <exception>
#include <memory>
#include <new>

namespace {

// The last session made: kept after it has ended, so that the windows can still show its log, until the
// next drop replaces it.
using KeptSession = std::unique_ptr<Session>;

// A fresh session for the drop about to be taken: the windows are handed it before the last one goes.
Session& StartNewSession(DropLoopWindows& windows, KeptSession& kept)
{
    auto next = std::make_unique<Session>(windows.Events(), windows.Requests(), windows);
    windows.HandOverSession(next.get());
    kept = std::move(next);
    return *kept;
}

// Leaves only by an exception: SessionUnwind for a teardown, an abort or the program's exit, or a
// failure that no step of the session handled.
[[noreturn]] void PollForDrops(DropLoopWindows& windows, KeptSession& kept, const SessionRunner& runSession)
{
    DropQueue& drops = DropQueue::Instance();
    while (true) {
        // What the last session sent is on screen before the gate looks at the main window.
        windows.ApplySessionNotifications();
        QStringList droppedPaths;
        if (SessionMayStart(windows) && drops.TakeNext(droppedPaths)) {
            const RunningSession running;
            windows.CloseErrorWindow();
            Session& session = StartNewSession(windows, kept);
            windows.FocusMainWindow();
            UploadList uploadList;
            const LeaveOutPatterns leaveOut = StoredLeaveOutPatterns();
            // A tree of many thousand entries takes a while to list: beside the windows, which stay live.
            RunBesideUserInterface(
                [&] { uploadList = TakeDrop(session.Record(), session.Target().Events(), droppedPaths, leaveOut); });
            // The user has just dropped onto the main window, and the error window answers there.
            if (uploadList.IsEmpty())
                session.Target().TearDown({QStringLiteral("No files dragged to transfer!"), false});
            runSession(session, uploadList);
        }
        // An exit marked by the session that just returned would otherwise wait for an event that
        // may never come.
        ThrowIfUnwindPending();
        // Sleeping while drops still wait would leave them there until some unrelated event arrives. A
        // drop held back by the gate waits for the event that gives the main window back.
        windows.ApplySessionNotifications();
        if (drops.IsEmpty() || !SessionMayStart(windows))
            ProcessEventsOrWait();
        else
            ProcessPendingEvents();
    }
}

// A failure that escaped the session's steps ends the session as a teardown does, with a message that
// says what happened, instead of ending the program. When the session was already being abandoned (an
// abort, the exit), the interrupted step's failure is dropped: its error window is shown already.
void EndFailedSession(DropLoopWindows& windows, KeptSession& kept, const QString& message)
{
    if (PendingUnwind() != UnwindRequest::None)
        return;
    Session& session = kept ? *kept : StartNewSession(windows, kept);
    try {
        session.Target().TearDown({message});
    } catch (const SessionUnwind&) {
    }
}

// Runs one pass of the loop and reports how it was left.
void RunUntilUnwound(DropLoopWindows& windows, KeptSession& kept, const SessionRunner& runSession)
{
    try {
        PollForDrops(windows, kept, runSession);
    } catch (const SessionUnwind&) {
    } catch (const SocketError& error) {
        EndFailedSession(windows, kept, error.Message());
    } catch (const std::bad_alloc&) {
        EndFailedSession(windows, kept,
                         QStringLiteral("The session ended because there was not enough memory to go on."));
    } catch (const std::exception& error) {
        EndFailedSession(windows, kept,
                         QStringLiteral("The session ended because of an unexpected error: %1")
                             .arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        EndFailedSession(windows, kept, QStringLiteral("The session ended because of an unexpected error."));
    }
}

// The exit leaves nothing of a session behind: its windows close and both connections are shut.
void EndSessionForExit(DropLoopWindows& windows, KeptSession& kept)
{
    windows.ApplySessionNotifications();
    windows.EndSessionWindows();
    if (kept)
        kept->CloseConnections();
    windows.HandOverSession(nullptr);
    kept.reset();
}

} // namespace

void RunDropLoop(DropLoopWindows& windows)
{
    RunDropLoop(windows, RunSession);
}

void RunDropLoop(DropLoopWindows& windows, const SessionRunner& runSession)
{
    KeptSession kept;
    while (!ProgramExitRequested()) {
        RunUntilUnwound(windows, kept, runSession);
        ClearSessionAbandoned();
    }
    EndSessionForExit(windows, kept);
}
