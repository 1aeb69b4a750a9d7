#include "ftp/session_state.h"

#include "platform/process_state.h"

SessionStateRecord SessionState;

namespace {
[[maybe_unused]] const bool registered = RegisterProcessStateReset([] { SessionState = SessionStateRecord{}; });
}

void AppendLogLine(const QString& text)
{
    SessionState.SessionLog += QStringLiteral("\r\n");
    SessionState.SessionLog += text;
}
