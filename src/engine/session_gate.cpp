#include "engine/session_gate.h"

#include "engine/drop_loop_windows.h"
#include "platform/process_state.h"

namespace {
bool running = false;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { running = false; });
} // namespace

bool SessionMayStart(const DropLoopWindows& windows)
{
    return !running && windows.MainWindowEnabled();
}

bool SessionRunning()
{
    return running;
}

RunningSession::RunningSession()
{
    running = true;
}

RunningSession::~RunningSession()
{
    running = false;
}
