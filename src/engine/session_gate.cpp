#include "engine/session_gate.h"

#include "ftp/session_windows.h"
#include "platform/process_state.h"

namespace {
bool running = false;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { running = false; });
} // namespace

bool SessionMayStart()
{
    if (running)
        return false;
    const SessionWindows* windows = CurrentSessionWindows();
    return !windows || windows->MainWindowEnabled();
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
