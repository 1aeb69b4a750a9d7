#include "engine/drop_loop.h"

#include "platform/event_processing.h"
#include "platform/unwind.h"

// Stand-in until the drop loop proper is built: waits for events until the program exits.
void RunDropLoop()
{
    while (!ProgramExitRequested()) {
        try {
            ProcessEventsOrWait();
        } catch (const SessionUnwind&) {
            ClearSessionAbandoned();
        }
    }
}
