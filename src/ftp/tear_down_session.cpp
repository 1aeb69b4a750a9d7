#include "ftp/tear_down_session.h"

#include "ftp/ftp_client.h"
#include "platform/unwind.h"

#include <QtGlobal>

void TearDownSession(FtpClient& client, const QString& message, EndNotice notice)
{
    // A cancelled session has been ended by whoever cancelled it (Abort, the exit): a step that failed
    // because of it says nothing more. So has one that another of its connections ended.
    const bool endedElsewhere = client.Cancel().IsCancelled() || (client.mayEndSession && !client.mayEndSession());
    if (endedElsewhere && !InsideEventHandler())
        throw SessionUnwind{};
    client.Log(QStringLiteral("Transfer aborted"));
    client.Log(QStringLiteral("Connection terminated"));
    client.Events().SessionTornDown({message, notice == EndNotice::Desktop});
    client.CloseConnections();
    if (InsideEventHandler()) {
        Q_ASSERT_X(false, "TearDownSession", "called inside an event handler");
        qCritical("TearDownSession was called inside an event handler; the session is marked abandoned instead.");
        MarkSessionAbandoned();
        return;
    }
    throw SessionUnwind{};
}
