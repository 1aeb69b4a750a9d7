#include "session/tear_down_text.h"

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString ServerText(const TearDownCause& cause)
{
    return cause.host + QStringLiteral(", port ") + cause.port;
}

bool NamesServer(const SessionTearDown& tearDown)
{
    return tearDown.cause && !tearDown.cause->host.isEmpty();
}

} // namespace

void CompleteCause(TearDownCause& cause, const SessionConfig& config)
{
    if (cause.profile.isEmpty())
        cause.profile = config.description;
    if (cause.host.isEmpty())
        cause.host = config.host.trimmed();
    if (cause.port.isEmpty())
        cause.port = config.portText.trimmed();
}

QString ErrorWindowText(const SessionTearDown& tearDown)
{
    if (!NamesServer(tearDown))
        return tearDown.message;
    const TearDownCause& cause = *tearDown.cause;
    QString text = tearDown.message + kLineEnd + kLineEnd + QStringLiteral("Server: ") + ServerText(cause);
    if (!cause.reason.isEmpty())
        text += kLineEnd + cause.reason;
    return text;
}

QString TearDownLogLine(const TearDownCause& cause)
{
    QString line = QStringLiteral("Server ") + ServerText(cause);
    if (!cause.reason.isEmpty())
        line += QStringLiteral(": ") + cause.reason;
    return line;
}

QString TearDownNoticeText(const SessionTearDown& tearDown)
{
    if (!NamesServer(tearDown))
        return tearDown.message;
    const TearDownCause& cause = *tearDown.cause;
    const qsizetype lineEnd = tearDown.message.indexOf(kLineEnd);
    QString text = lineEnd < 0 ? tearDown.message : tearDown.message.left(lineEnd);
    text += kLineEnd;
    if (!cause.profile.trimmed().isEmpty())
        text += cause.profile.trimmed() + QStringLiteral(" - ");
    text += ServerText(cause);
    if (!cause.reason.isEmpty())
        text += QStringLiteral(": ") + cause.reason;
    return text;
}
