#include "ftp/data_connection.h"

#include "ftp/ftp_client.h"
#include "ftp/open_data_port.h"
#include "ftp/passive_data_connection.h"
#include "ftp/tear_down_session.h"
#include "ftp/tls_negotiation.h"

namespace {
const QString kControlClosedMessage = QStringLiteral("The server closed the connection.");
} // namespace

DataConnectionKind SessionDataConnectionKind(FtpClient& client)
{
    switch (client.Config().dataConnection) {
    case DataConnectionMode::Active:
        return DataConnectionKind::Active;
    case DataConnectionMode::Passive:
        return DataConnectionKind::Passive;
    case DataConnectionMode::Auto:
        break;
    }
    if (client.dataConnections.passiveFromNowOn)
        return DataConnectionKind::Passive;
    const QHostAddress local(client.Control().LocalAddress());
    return ChooseDataConnection(local, client.Control().PeerAddress());
}

bool DataConnectionFallsBack(const FtpClient& client)
{
    return client.Config().dataConnection == DataConnectionMode::Auto;
}

void FallBackToPassive(FtpClient& client)
{
    DataConnectionSessionRecord& session = client.dataConnections;
    if (session.passiveFromNowOn)
        return;
    session.passiveFromNowOn = true;
    client.Log(PassiveFallBackNote());
}

bool OfferDataConnection(FtpClient& client, DataConnectionKind kind)
{
    client.dataConnections.offered = kind;
    return kind == DataConnectionKind::Passive ? OpenPassiveDataConnection(client) : OpenDataPort(client);
}

bool OfferDataConnection(FtpClient& client)
{
    return OfferDataConnection(client, SessionDataConnectionKind(client));
}

bool TakeDataConnection(FtpClient& client, MissingDataConnection missing)
{
    SocketControl& data = client.Data();
    SocketControl& control = client.Control();
    if (client.dataConnections.offered == DataConnectionKind::Passive) {
        data.SetTimeout(control.Timeout());
        if (data.Active())
            return StartDataEncryption(client);
        data.Disconnect();
        TearDownSessionBecause(client,
                               control.Active() ? QStringLiteral("The server closed the data connection before the "
                                                                 "transfer began.")
                                                : kControlClosedMessage,
                               QString());
        return false;
    }
    // The accept and then every wait of the sends have the connection time-out: a server that stops
    // taking the data for that long has stopped, however slow the line.
    data.SetTimeout(control.Timeout());
    data.SetAction(SocketAction::AcceptDataConnection);
    // Someone other than the server reached the port first: the user should know, whether or not the
    // server's own connection came after.
    const QStringList refused = data.RefusedPeers();
    for (const QString& address : refused)
        client.Log(RefusedDataConnectionLogEntry(address));
    if (data.Active())
        return StartDataEncryption(client);
    data.Disconnect();
    // A server that closes the control connection also drops its data connection, often before it
    // could be taken: that is what the user should hear of, not a data connection that never came.
    if (!control.Active()) {
        TearDownSessionBecause(client, kControlClosedMessage, QString());
        return false;
    }
    if (missing == MissingDataConnection::Report)
        return false;
    TearDownSessionBecause(client, DataConnectionNotOpenedMessage(refused), QString());
    return false;
}

QString PassiveFallBackNote()
{
    return QStringLiteral("The server could not use an active-mode data connection; this session goes on in "
                          "passive mode.");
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
