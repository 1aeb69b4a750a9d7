#include "session/session_record.h"

void SessionRecord::AppendLogLine(const QString& text)
{
    const std::lock_guard lock(logLock.mutex);
    SessionLog += QStringLiteral("\r\n");
    SessionLog += text;
}

void SessionRecord::AppendText(const QString& text)
{
    const std::lock_guard lock(logLock.mutex);
    SessionLog += text;
}
