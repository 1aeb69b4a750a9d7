#include "ftp/connection_lost.h"

#include "ftp/ftp_client.h"
#include "ftp/tear_down_session.h"
#include "platform/unwind.h"

void EndForLostConnection(FtpClient& client, const QString& message, const QString& reason)
{
    if (client.Config().reconnect && !client.Cancel().IsCancelled() && !InsideEventHandler())
        throw ConnectionLostError(message, reason);
    TearDownSessionBecause(client, message, reason);
}
