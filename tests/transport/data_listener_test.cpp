// A data listener asked for any port picks one itself, in the system's range for such ports: the one
// after the port it took last, a port held by another socket passed over, and the connection from the
// expected peer taken on whichever port it got. Peers are plain sockets on 127.0.0.1.

#include "support/raw_data_peer.h"
#include "transport/data_listener.h"
#include "transport/socket_result.h"
#include "transport/stream_connection.h"

#include <QFile>
#include <QHostAddress>
#include <QObject>
#include <QSslSocket>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct SystemRange
{
    quint32 first = 32768;
    quint32 last = 60999;
};

SystemRange ReadSystemRange()
{
    SystemRange range;
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = file.readAll().simplified().split(' ');
        range = {fields.value(0).toUInt(), fields.value(1).toUInt()};
    }
    return range;
}

quint16 NextInRange(quint16 port, const SystemRange& range)
{
    return port == range.last ? static_cast<quint16>(range.first) : static_cast<quint16>(port + 1);
}

// A listening socket on 127.0.0.1:port without address reuse, which no other socket may bind beside;
// -1 when the port could not be taken.
int HoldPort(quint16 port)
{
    const int held = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (held < 0 || ::bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(held, 1) != 0) {
        if (held >= 0)
            ::close(held);
        return -1;
    }
    return held;
}

quint16 ListenOnAnyPort(DataListener& listener)
{
    EXPECT_EQ(listener.Listen(QHostAddress(QHostAddress::LocalHost), 0), kSocketOk);
    return listener.Port();
}

} // namespace

TEST(DataListenerPort, TheNextFreePortInTheSystemsRangeAndTheServersConnectionTakenOnIt)
{
    const SystemRange range = ReadSystemRange();
    QObject owner;
    StreamConnection stream(owner);
    stream.SetTimeout(5000);
    DataListener listener(stream);

    const quint16 first = ListenOnAnyPort(listener);
    listener.Close();
    EXPECT_GE(first, range.first);
    EXPECT_LE(first, range.last);
    // Another socket holds the port that would come next: it is passed over.
    const quint16 held = NextInRange(first, range);
    const int holder = HoldPort(held);
    const quint16 second = ListenOnAnyPort(listener);
    EXPECT_GE(second, range.first);
    EXPECT_LE(second, range.last);
    EXPECT_NE(second, first);
    // A port held only in TIME_WAIT cannot be taken here, though the listener may take it.
    if (holder >= 0) {
        EXPECT_NE(second, held);
        ::close(holder);
    }

    RawDataPeer server(second);
    ASSERT_TRUE(server.Connected());
    listener.Accept([] { return QHostAddress(QHostAddress::LocalHost); },
                    [&](QTcpSocket* socket) { stream.Adopt(socket); });
    EXPECT_NE(stream.Socket(), nullptr) << stream.LastError().toStdString();
    EXPECT_FALSE(listener.Open());
}
