#include "ftp/data_connection.h"

#include "ftp/ftp_sockets.h"
#include "ftp/open_data_port.h"
#include "ftp/session_state.h"
#include "ftp/tear_down_session.h"

#include <QRegularExpression>

namespace {
// The addresses Socket2 names in its error once an accept has failed after refusing connections from
// elsewhere ("... Data connections from a, b were refused.").
QStringList RefusedAddressesIn(const QString& acceptError)
{
    static const QRegularExpression refused(QStringLiteral("Data connections from (.+) were refused\\."));
    const QRegularExpressionMatch match = refused.match(acceptError);
    return match.hasMatch() ? match.captured(1).split(QStringLiteral(", "), Qt::SkipEmptyParts) : QStringList();
}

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
    if (data.Active())
        return true;
    const QStringList refused = RefusedAddressesIn(data.LastError());
    for (const QString& address : refused)
        AppendLogLine(RefusedDataConnectionLogEntry(address));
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
