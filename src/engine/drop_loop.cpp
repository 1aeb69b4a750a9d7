#include "engine/drop_loop.h"

#include "engine/take_drop.h"
#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "ftp/tear_down_session.h"
#include "platform/drop_queue.h"
#include "platform/event_processing.h"
#include "platform/unwind.h"

namespace {

void EnterDropLoop()
{
    SessionState.LogDialogue = true;
    SetSessionSocketsBlocking();
}

// Leaves only by SessionUnwind: a teardown, an abort or the program's exit.
[[noreturn]] void PollForDrops(UploadList& uploadList, const SessionRunner& runSession)
{
    DropQueue& drops = DropQueue::Instance();
    while (true) {
        QStringList droppedPaths;
        if (drops.TakeNext(droppedPaths)) {
            uploadList = TakeDrop(droppedPaths);
            if (uploadList.IsEmpty())
                TearDownSession(QStringLiteral("No files dragged to transfer!"));
            runSession(uploadList);
        }
        // An exit marked by the session that just returned would otherwise wait for an event that
        // may never come.
        ThrowIfUnwindPending();
        // Sleeping while drops still wait would leave them there until some unrelated event arrives.
        if (drops.IsEmpty())
            ProcessEventsOrWait();
        else
            ProcessPendingEvents();
    }
}

} // namespace

void RunDropLoop()
{
    RunDropLoop(RunSession);
}

void RunDropLoop(const SessionRunner& runSession)
{
    UploadList uploadList;
    while (!ProgramExitRequested()) {
        try {
            EnterDropLoop();
            PollForDrops(uploadList, runSession);
        } catch (const SessionUnwind&) {
            ClearSessionAbandoned();
        }
    }
}
