#include "transport/connection_end.h"

#include "platform/wait.h"
#include "transport/tls_client.h"

#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A closed connection may still be sending what was queued, and an encrypted one waits for the
// server's close; this long at most, when the connection has no time-out of its own.
constexpr int kLingerWithoutTimeoutMs = 30000;

// The far end of an encrypted connection that this program has closed, kept open until the server has
// closed its own. A connection closed with unread bytes in the system is reset, and what the system
// had not yet sent (the end of a file, the TLS close) is thrown away; after TLS 1.3 handshakes servers
// send session tickets that may arrive at any time, even after the close. So the TLS socket lets go
// of a copy of the descriptor, which sends the end of the stream once the TLS close is out and takes
// and drops whatever comes until the server closes, or the linger time has passed.
class ClosingConnection : public QObject
{
public:
    ClosingConnection(int descriptor, int lingerMs, QObject* parent)
        : QObject(parent)
        , descriptor(descriptor)
        , notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    {
        connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
        QTimer::singleShot(lingerMs, this, [this] { deleteLater(); });
    }
    ~ClosingConnection() override
    {
        // Before the descriptor goes, so nothing watches a number that may be given to another file.
        delete notifier;
        ::close(descriptor);
    }
    ClosingConnection(const ClosingConnection&) = delete;
    ClosingConnection& operator=(const ClosingConnection&) = delete;

    void EndSending()
    {
        if (!sendingEnded)
            ::shutdown(descriptor, SHUT_WR);
        sendingEnded = true;
    }

private:
    void Drain()
    {
        char bytes[4096];
        while (true) {
            const ssize_t count = ::recv(descriptor, bytes, sizeof bytes, MSG_DONTWAIT);
            if (count > 0 || (count < 0 && errno == EINTR))
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            notifier->setEnabled(false);
            deleteLater();
            return;
        }
    }

    int descriptor;
    QSocketNotifier* notifier;
    bool sendingEnded = false;
};
} // namespace

void EndConnection(QTcpSocket* socket, ConnectionEnd how, int timeoutMs, TlsClient& tls, QObject& owner)
{
    if (how == ConnectionEnd::Clean && socket->state() == QAbstractSocket::ConnectedState) {
        // The connection's own time-out: a server that has not taken the rest (or closed after the TLS
        // close) within it has stopped.
        const int lingerMs = timeoutMs > 0 ? timeoutMs : kLingerWithoutTimeoutMs;
        ClosingConnection* farEnd = nullptr;
        if (auto* encrypted = qobject_cast<QSslSocket*>(socket); encrypted && encrypted->isEncrypted()) {
            // The last piece goes out before the TLS close.
            tls.SendGathered(encrypted);
            const int copy = ::dup(static_cast<int>(encrypted->socketDescriptor()));
            if (copy >= 0) {
                farEnd = new ClosingConnection(copy, lingerMs, &owner);
                QObject::connect(socket, &QAbstractSocket::disconnected, farEnd, &ClosingConnection::EndSending);
            }
        }
        socket->disconnectFromHost();
        if (farEnd && socket->state() == QAbstractSocket::UnconnectedState)
            farEnd->EndSending();
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            // It goes once the system has taken what is queued, or after the linger time: then the end of
            // the stream never left, and the far end must not take what came for all of it.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(lingerMs, socket, [socket] {
                ResetOnClose(socket->socketDescriptor());
                socket->abort();
                socket->deleteLater();
            });
            WakeWaits(&owner);
            return;
        }
    }
    // Dropped: what was gathered and not yet handed over is not sent, and a reset throws away what the
    // system still holds.
    tls.DropGathered();
    if (how == ConnectionEnd::Reset)
        ResetOnClose(socket->socketDescriptor());
    socket->abort();
    socket->deleteLater();
    WakeWaits(&owner);
}

void ResetOnClose(qintptr descriptor)
{
    if (descriptor < 0)
        return;
    const linger abortive{1, 0};
    ::setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
}
