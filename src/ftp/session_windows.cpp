#include "ftp/session_windows.h"

#include "platform/process_state.h"

namespace {
SessionWindows* sessionWindows = nullptr;

[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { sessionWindows = nullptr; });
} // namespace

SessionWindows* CurrentSessionWindows()
{
    return sessionWindows;
}

void SetCurrentSessionWindows(SessionWindows* windows)
{
    sessionWindows = windows;
}
