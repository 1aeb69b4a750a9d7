#include "ftp/session_windows.h"

namespace {
SessionWindows* sessionWindows = nullptr;
}

SessionWindows* CurrentSessionWindows()
{
    return sessionWindows;
}

void SetCurrentSessionWindows(SessionWindows* windows)
{
    sessionWindows = windows;
}
