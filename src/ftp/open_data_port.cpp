#include "ftp/open_data_port.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/port_argument.h"

#include <QHostAddress>

namespace {
constexpr int kIPv4Family = 2;
constexpr int kTcpProtocol = 6;
constexpr int kStreamSocket = 1;
constexpr int kDataBufferBytes = 4096;
constexpr int kPortAccepted = 200;

void CloseDataPort(SocketControl& data)
{
    if (data.Active())
        data.Disconnect();
}
} // namespace

bool OpenDataPort(FtpClient& client)
{
    SocketControl& control = client.Control();
    SocketControl& data = client.Data();
    const QString localAddress = control.LocalAddress();
    // An IPv6 control connection announces its port with EPRT; IPv4 keeps PORT.
    const bool extended = QHostAddress(localAddress).protocol() == QAbstractSocket::IPv6Protocol;

    // Listening on the one address that PORT announces, not on every interface, keeps the port out of
    // reach of other networks; the expected peer keeps anyone else on that network from taking the file.
    data.SetReportedAddress(localAddress);
    data.SetAddressFamily(kIPv4Family);
    data.SetOptionA(true);
    data.SetBlocking(true);
    data.SetBufferSize(kDataBufferBytes);
    data.SetBindAddress(localAddress);
    data.SetLocalPort(0);
    data.SetProtocol(kTcpProtocol);
    data.SetTimeout(0);
    data.SetSocketType(kStreamSocket);
    data.SetControlConnection(&control);
    data.SetExpectedPeer(control.PeerAddress());

    // Without a control connection there is no address to listen on (a blank bind address would mean
    // every interface).
    QString failure;
    if (localAddress.isEmpty())
        failure = QStringLiteral("the control connection is closed.");
    else if (data.Listen() != kSocketOk)
        failure = data.LastError();
    else if (!extended && data.PortArgument().isEmpty())
        failure = QStringLiteral("PORT can announce only an IPv4 address.");
    if (!failure.isEmpty()) {
        client.Log(QStringLiteral("Could not open a data port: ") + failure);
        CloseDataPort(data);
        return false;
    }

    const QString command = extended
        ? QStringLiteral("EPRT ") + ExtendedPortArgumentFor(QHostAddress(localAddress), data.ListeningPort())
        : QStringLiteral("PORT ") + data.PortArgument();
    if (SendCommand(client, command)) {
        QString text;
        if (ReadReply(client, text) == kPortAccepted)
            return true;
    }
    CloseDataPort(data);
    return false;
}
