#include "ftp/data_connection.h"

#include "ftp/data_connection_session.h"
#include "ftp/ftp_sockets.h"
#include "ftp/open_data_port.h"
#include "ftp/passive_data_connection.h"
#include "ftp/session_profile.h"
#include "ftp/session_state.h"
#include "ftp/tear_down_session.h"
#include "ftp/tls_negotiation.h"

namespace {
const QString kControlClosedMessage = QStringLiteral("The server closed the connection.");
} // namespace

DataConnectionKind SessionDataConnectionKind()
{
    const ProfileEditorView* editor = SessionProfile();
    if (!editor)
        return DataConnectionKind::Active;
    switch (editor->DataConnection()) {
    case DataConnectionMode::Active:
        return DataConnectionKind::Active;
    case DataConnectionMode::Passive:
        return DataConnectionKind::Passive;
    case DataConnectionMode::Auto:
        break;
    }
    if (DataConnectionSession().passiveFromNowOn)
        return DataConnectionKind::Passive;
    const QHostAddress local(Socket1().LocalAddress());
    return ChooseDataConnection(local, Socket1().PeerAddress());
}

bool DataConnectionFallsBack()
{
    const ProfileEditorView* editor = SessionProfile();
    return editor && editor->DataConnection() == DataConnectionMode::Auto;
}

void FallBackToPassive()
{
    DataConnectionSessionRecord& session = DataConnectionSession();
    if (session.passiveFromNowOn)
        return;
    session.passiveFromNowOn = true;
    AppendLogLine(PassiveFallBackNote());
}

bool OfferDataConnection(DataConnectionKind kind)
{
    DataConnectionSession().offered = kind;
    return kind == DataConnectionKind::Passive ? OpenPassiveDataConnection() : OpenDataPort();
}

bool OfferDataConnection()
{
    return OfferDataConnection(SessionDataConnectionKind());
}

bool TakeDataConnection(MissingDataConnection missing)
{
    SocketControl& data = Socket2();
    if (DataConnectionSession().offered == DataConnectionKind::Passive) {
        data.SetTimeout(Socket1().Timeout());
        if (data.Active())
            return StartDataEncryption();
        data.Disconnect();
        TearDownSession(Socket1().Active() ? QStringLiteral("The server closed the data connection before the "
                                                            "transfer began.")
                                           : kControlClosedMessage);
        return false;
    }
    // The accept and then every wait of the sends have the connection time-out: a server that stops
    // taking the data for that long has stopped, however slow the line.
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
    if (missing == MissingDataConnection::Report)
        return false;
    TearDownSession(DataConnectionNotOpenedMessage(refused));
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
