#include "ftp/tear_down_session.h"

#include "ftp/ftp_client.h"
#include "platform/unwind.h"
#include "session/tear_down_text.h"

#include <QtGlobal>

void TearDownSession(FtpClient& client, const QString& message, EndNotice notice)
{
    TearDownSession(client, SessionTearDown{message, notice == EndNotice::Desktop, std::nullopt});
}

void TearDownSessionBecause(FtpClient& client, const QString& message, const QString& reason)
{
    TearDownSession(client, SessionTearDown{message, true, TearDownCause{reason, {}, {}, {}}});
}

void TearDownSession(FtpClient& client, SessionTearDown tearDown)
{
    // A cancelled session has been ended by whoever cancelled it (Abort, the exit): a step that failed
    // because of it says nothing more. So has one that another of its connections ended.
    const bool endedElsewhere = client.Cancel().IsCancelled() || (client.mayEndSession && !client.mayEndSession());
    if (endedElsewhere && !InsideEventHandler())
        throw SessionUnwind{};
    if (tearDown.cause) {
        TearDownCause& cause = *tearDown.cause;
        // What the control connection was set to connect to; else the profile's host and port.
        const SocketControl& control = client.Control();
        if (cause.host.isEmpty())
            cause.host = control.RemoteHost();
        if (cause.port.isEmpty())
            cause.port = control.RemotePort();
        CompleteCause(cause, client.Config());
        // No host, nothing to name: a blank one was never connected to.
        if (cause.host.isEmpty())
            tearDown.cause.reset();
        else
            client.Log(TearDownLogLine(cause));
    }
    client.Log(QStringLiteral("Transfer aborted"));
    client.Log(QStringLiteral("Connection terminated"));
    client.Events().SessionTornDown(tearDown);
    client.CloseConnections();
    if (InsideEventHandler()) {
        Q_ASSERT_X(false, "TearDownSession", "called inside an event handler");
        qCritical("TearDownSession was called inside an event handler; the session is marked abandoned instead.");
        MarkSessionAbandoned();
        return;
    }
    throw SessionUnwind{};
}
