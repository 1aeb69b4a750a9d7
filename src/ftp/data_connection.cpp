#include "ftp/data_connection.h"

#include "ftp/ftp_sockets.h"
#include "ftp/open_data_port.h"
#include "ftp/session_state.h"
#include "ftp/tear_down_session.h"
#include "ftp/tls_negotiation.h"

namespace {
const QString kControlClosedMessage = QStringLiteral("The server closed the connection.");
} // namespace

bool OfferDataConnection()
{
    return OpenDataPort();
}

bool TakeDataConnection()
{
    SocketControl& data = Socket2();
    // The accept and then every send of a block have the connection time-out: a server that stops
    // taking the data for that long has stopped, however slow the line. A block of 4096 bytes that
    // cannot leave within the time-out is no transfer.
    data.SetTimeout(Socket1().Timeout());
    data.SetAction(SocketAction::AcceptDataConnection);
    // Someone other than the server reached the port first: the user should know, whether or not the
    // server's own connection came after.
    const QStringList refused = data.RefusedPeers();
    for (const QString& address : refused)
        AppendLogLine(RefusedDataConnectionLogEntry(address));
    if (data.Active())
        return StartDataEncryption();
    data.Disconnect();
    // A server that closes the control connection also drops its data connection, often before it
    // could be taken: that is what the user should hear of, not a data connection that never came.
    if (!Socket1().Active()) {
        TearDownSession(kControlClosedMessage);
        return false;
    }
    TearDownSession(DataConnectionNotOpenedMessage(refused));
    return false;
}

QString DataConnectionNotOpenedMessage(const QStringList& refusedAddresses)
{
    QString message = QStringLiteral("The server did not open the data connection.");
    if (!refusedAddresses.isEmpty())
        message += QStringLiteral("\r\n\r\nData connections from %1 were refused: they did not come from the server.")
                       .arg(refusedAddresses.join(QStringLiteral(", ")));
    return message;
}

QString RefusedDataConnectionLogEntry(const QString& address)
{
    return QStringLiteral("Refused a data connection from %1: it did not come from the server.").arg(address);
}
