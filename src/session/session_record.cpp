#include "session/session_record.h"

void SessionRecord::AppendLogLine(const QString& text)
{
    SessionLog += QStringLiteral("\r\n");
    SessionLog += text;
}
