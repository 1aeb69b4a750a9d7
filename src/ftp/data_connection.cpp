#include "ftp/data_connection.h"

#include "ftp/ftp_sockets.h"
#include "ftp/open_data_port.h"
#include "ftp/session_state.h"
#include "ftp/tear_down_session.h"

namespace {
// The accept alone has the connection time-out: the sends after it have none, as a large file on a
// slow line may take any time.
class AcceptTimeoutScope
{
public:
    explicit AcceptTimeoutScope(SocketControl& data)
        : data(data)
    {
        data.SetTimeout(Socket1().Timeout());
    }
    ~AcceptTimeoutScope() { data.SetTimeout(0); }
    AcceptTimeoutScope(const AcceptTimeoutScope&) = delete;
    AcceptTimeoutScope& operator=(const AcceptTimeoutScope&) = delete;

private:
    SocketControl& data;
};
} // namespace

bool OfferDataConnection()
{
    return OpenDataPort();
}

bool TakeDataConnection()
{
    SocketControl& data = Socket2();
    {
        AcceptTimeoutScope timeout(data);
        data.SetAction(SocketAction::AcceptDataConnection);
    }
    // Someone other than the server reached the port first: the user should know, whether or not the
    // server's own connection came after.
    const QStringList refused = data.RefusedPeers();
    for (const QString& address : refused)
        AppendLogLine(RefusedDataConnectionLogEntry(address));
    if (data.Active())
        return true;
    data.Disconnect();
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
