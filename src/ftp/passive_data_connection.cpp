#include "ftp/passive_data_connection.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/passive_reply.h"
#include "ftp/tear_down_session.h"

#include <optional>

namespace {
constexpr int kIPv4Family = 2;
constexpr int kAnyFamily = 0;
constexpr int kTcpProtocol = 6;
constexpr int kStreamSocket = 1;
constexpr int kDataBufferBytes = 4096;
constexpr int kExtendedPassiveReply = 229;
constexpr int kPassiveReply = 227;

bool IsIPv4(const QHostAddress& address)
{
    bool isIPv4 = false;
    address.toIPv4Address(&isIPv4);
    return isIPv4;
}

// The address as this program writes it elsewhere: IPv4-mapped addresses in their dotted form.
QHostAddress Plain(const QHostAddress& address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

std::optional<quint16> AskExtendedPassive(FtpClient& client)
{
    if (!SendCommand(client, QStringLiteral("EPSV")))
        return std::nullopt;
    QString text;
    if (ReadReply(client, text) != kExtendedPassiveReply)
        return std::nullopt;
    return ExtendedPassivePort(text);
}

std::optional<quint16> AskPassive(FtpClient& client, const QHostAddress& peer)
{
    if (!SendCommand(client, QStringLiteral("PASV")))
        return std::nullopt;
    QString text;
    if (ReadReply(client, text) != kPassiveReply)
        return std::nullopt;
    const std::optional<PassiveAddress> reply = PassiveAddressOf(text);
    if (!reply)
        return std::nullopt;
    DataConnectionSessionRecord& session = client.dataConnections;
    if (!reply->address.isEqual(peer, QHostAddress::TolerantConversion) && !session.foreignPassiveAddressNoted) {
        session.foreignPassiveAddressNoted = true;
        client.Log(ForeignPassiveAddressNote(reply->address, peer));
    }
    return reply->port;
}

std::optional<quint16> AskForPort(FtpClient& client, const QHostAddress& peer)
{
    DataConnectionSessionRecord& session = client.dataConnections;
    if (!session.extendedPassiveRefused) {
        if (const std::optional<quint16> port = AskExtendedPassive(client))
            return port;
        session.extendedPassiveRefused = true;
    }
    // PASV can name only an IPv4 address.
    if (!IsIPv4(peer)) {
        client.Log(QStringLiteral("Could not open a data connection: the server did not accept EPSV, and PASV "
                                  "cannot serve an IPv6 connection."));
        return std::nullopt;
    }
    return AskPassive(client, peer);
}
} // namespace

bool OpenPassiveDataConnection(FtpClient& client)
{
    SocketControl& control = client.Control();
    SocketControl& data = client.Data();
    if (data.Active())
        data.Disconnect();
    const QHostAddress peer = Plain(control.PeerAddress());
    if (peer.isNull() || !control.Active()) {
        client.Log(QStringLiteral("Could not open a data connection: the control connection is closed."));
        return false;
    }
    const std::optional<quint16> port = AskForPort(client, peer);
    if (!port)
        return false;

    data.SetAddressFamily(IsIPv4(peer) ? kIPv4Family : kAnyFamily);
    data.SetSocketType(kStreamSocket);
    data.SetProtocol(kTcpProtocol);
    data.SetOptionA(true);
    data.SetBlocking(true);
    data.SetBufferSize(kDataBufferBytes);
    data.SetBindAddress(QString());
    data.SetLocalPort(0);
    data.SetRemoteHost(peer.toString());
    data.SetRemotePort(QString::number(*port));
    data.SetTimeout(control.Timeout());
    if (data.Connect() == kSocketOk)
        return true;
    const QString reason = data.LastError();
    data.Disconnect();
    TearDownSessionBecause(client, PassiveConnectFailedMessage(peer, *port, reason), QString());
    return false;
}

QString PassiveConnectFailedMessage(const QHostAddress& address, quint16 port, const QString& reason)
{
    return QStringLiteral("Could not open the data connection to %1, port %2:\r\n\r\n%3")
        .arg(Plain(address).toString())
        .arg(port)
        .arg(reason);
}

QString ForeignPassiveAddressNote(const QHostAddress& named, const QHostAddress& peer)
{
    return QStringLiteral("The server's PASV reply named the address %1; data connections go to the server's own "
                          "address, %2, instead.")
        .arg(Plain(named).toString(), Plain(peer).toString());
}
