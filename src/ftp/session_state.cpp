#include "ftp/session_state.h"

SessionStateRecord SessionState;

void AppendLogLine(const QString& text)
{
    SessionState.SessionLog += QStringLiteral("\r\n");
    SessionState.SessionLog += text;
}
