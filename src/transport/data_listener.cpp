#include "transport/data_listener.h"

#include "platform/process_state.h"
#include "platform/wait.h"
#include "transport/dotted_address.h"
#include "transport/socket_result.h"
#include "transport/stream_connection.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpServer>
#include <atomic>
#include <utility>

namespace {
// More data connections than this waiting at once are left to the system's backlog.
constexpr int kMaxPendingDataConnections = 8;

// The system's own search for a free port walks past every port that a connection in TIME_WAIT still
// holds, and each active-mode transfer leaves one for a minute: with thousands of them, finding a port
// costs more than sending a small file. A data listener takes the port after the last one it took
// instead, starting from a random one in the system's range for such ports, and passes over the few
// that are in use; the peer check, not the port, keeps others from the file.
constexpr int kPortTries = 16;

struct PortRange
{
    quint32 first = 32768;
    quint32 last = 60999;
};

PortRange SystemPortRange()
{
    PortRange range;
    QFile file(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!file.open(QIODevice::ReadOnly))
        return range;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    bool firstRead = false;
    bool lastRead = false;
    const quint32 first = fields.value(0).toUInt(&firstRead);
    const quint32 last = fields.value(1).toUInt(&lastRead);
    if (firstRead && lastRead && first > 0 && first <= last && last <= 65535)
        range = {first, last};
    return range;
}

quint32 RandomPortOffset()
{
    return QRandomGenerator::system()->generate();
}

std::atomic<quint32> nextPortOffset{RandomPortOffset()};
[[maybe_unused]] const bool kNextPortReset = RegisterProcessStateReset([] { nextPortOffset = RandomPortOffset(); });

quint16 NextDataPort()
{
    static const PortRange range = SystemPortRange();
    const quint32 offset = nextPortOffset.fetch_add(1);
    return static_cast<quint16>(range.first + offset % (range.last - range.first + 1));
}

class TlsReadyServer : public QTcpServer
{
public:
    using QTcpServer::QTcpServer;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QSslSocket(this);
        if (socket->setSocketDescriptor(descriptor))
            addPendingConnection(socket);
        else
            delete socket;
    }
};
} // namespace

int DataListener::Listen(const QHostAddress& local, quint16 port)
{
    QObject* source = &stream.Owner();
    listener = new TlsReadyServer(source);
    listener->setMaxPendingConnections(kMaxPendingDataConnections);
    QObject::connect(listener, &QTcpServer::newConnection, source, [source] { WakeWaits(source); });
    if (!ListenOn(local, port)) {
        const QString reason = listener->errorString();
        Close();
        stream.SetLastError(reason);
        return kSocketFailed;
    }
    return kSocketOk;
}

bool DataListener::ListenOn(const QHostAddress& local, quint16 port)
{
    if (port != 0)
        return listener->listen(local, port);
    for (int attempt = 0; attempt < kPortTries; ++attempt) {
        if (listener->listen(local, NextDataPort()))
            return true;
        if (listener->serverError() != QAbstractSocket::AddressInUseError)
            return false;
    }
    return listener->listen(local, 0);
}

void DataListener::Close()
{
    QTcpServer* server = std::exchange(listener, nullptr);
    if (!server)
        return;
    server->disconnect(&stream.Owner());
    server->close();
    server->deleteLater();
    WakeWaits(&stream.Owner());
}

bool DataListener::Listening() const
{
    return listener && listener->isListening();
}

quint16 DataListener::Port() const
{
    return Listening() ? listener->serverPort() : 0;
}

void DataListener::Accept(const std::function<QHostAddress()>& expectedPeer,
                          const std::function<void(QTcpSocket*)>& adopt)
{
    if (!Listening()) {
        stream.SetLastError(QStringLiteral("The socket is not listening."));
        return;
    }
    if (stream.RefusedInEventHandler())
        return;
    refusedPeers.clear();
    // Interrupted: nothing is taken, and the wait below ends at once.
    if (!stream.Interrupted() && TakeAllowedPendingConnection(expectedPeer, adopt))
        return;
    const auto end = stream.Wait([&] { return !listener || TakeAllowedPendingConnection(expectedPeer, adopt); });
    if (end == StreamConnection::WaitEnd::Done && stream.Socket())
        return;
    Close();
    if (end == StreamConnection::WaitEnd::TimedOut)
        stream.SetLastError(QStringLiteral("The server did not open the data connection in time."));
    else if (end == StreamConnection::WaitEnd::Done)
        stream.SetLastError(QStringLiteral("The listener was closed."));
    else
        stream.SetLastError(QStringLiteral("Waiting for the data connection was cancelled."));
    if (!refusedPeers.isEmpty())
        stream.SetLastError(
            stream.LastError()
            + QStringLiteral(" Data connections from %1 were refused.").arg(refusedPeers.join(QStringLiteral(", "))));
}

bool DataListener::TakeAllowedPendingConnection(const std::function<QHostAddress()>& expectedPeer,
                                                const std::function<void(QTcpSocket*)>& adopt)
{
    while (listener && listener->hasPendingConnections()) {
        QTcpSocket* socket = listener->nextPendingConnection();
        if (!socket)
            break;
        const QHostAddress expected = expectedPeer();
        if (!expected.isNull() && socket->peerAddress().isEqual(expected, QHostAddress::TolerantConversion)) {
            adopt(socket);
            Close();
            return true;
        }
        // A connection closed by its far end before it was taken has no address left: there is no one
        // to name, and nothing could have been sent on it.
        const QString peer = DottedAddress(socket->peerAddress());
        if (!socket->peerAddress().isNull() && !refusedPeers.contains(peer))
            refusedPeers << peer;
        socket->abort();
        socket->deleteLater();
    }
    return false;
}
