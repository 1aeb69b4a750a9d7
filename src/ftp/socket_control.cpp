#include "ftp/socket_control.h"

#include "ftp/port_argument.h"
#include "platform/unwind.h"
#include "platform/wait.h"

#include <QSocketNotifier>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
constexpr int kIPv4Family = 2;
constexpr int kStreamSocket = 1;
constexpr int kAnyProtocol = 0;
constexpr int kTcpProtocol = 6;

// The socket stops taking data from the system once this much is unread, so a peer that floods the
// control connection is held back by TCP instead of filling memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// A closed connection may still be sending what was queued; after this long it is dropped.
constexpr int kLingerMs = 10000;
// More data connections than this waiting at once are left to the system's backlog.
constexpr int kMaxPendingDataConnections = 8;

// The remote port text as typed: digits only (blanks around them allowed), 1 to 65535.
int ParsePortText(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    const int port = digits.toInt();
    return port <= 65535 ? port : 0;
}

QString DottedAddress(const QHostAddress& address)
{
    if (address.isNull())
        return {};
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

// The far end of an encrypted connection that this program has closed, kept open until the server has
// closed its own. A connection closed with unread bytes in the system is reset, and what the system
// had not yet sent (the end of a file, the TLS close) is thrown away; after TLS 1.3 handshakes servers
// send session tickets that may arrive at any time, even after the close. So the TLS socket lets go
// of a copy of the descriptor, which sends the end of the stream once the TLS close is out and takes
// and drops whatever comes until the server closes, or the linger time has passed.
class ClosingConnection : public QObject
{
public:
    ClosingConnection(int descriptor, QObject* parent)
        : QObject(parent)
        , descriptor(descriptor)
        , notifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    {
        connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
        QTimer::singleShot(kLingerMs, this, [this] { deleteLater(); });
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

// Accepted data connections are TLS sockets, unencrypted until asked, so that the program can be the
// TLS client on a connection the server opened.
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

SocketControl::SocketControl(QObject* parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &SocketControl::Timer);
}

SocketControl::~SocketControl()
{
    timer.stop();
    DropConnection(false);
    CloseListener();
}

void SocketControl::SetTimerInterval(int milliseconds)
{
    if (milliseconds <= 0)
        timer.stop();
    else
        timer.start(milliseconds);
}

void SocketControl::SetAction(SocketAction action)
{
    switch (action) {
    case SocketAction::AcceptDataConnection:
        Accept();
        break;
    case SocketAction::CancelOperation:
        Cancel();
        break;
    case SocketAction::DropConnection:
        DropConnection(false);
        break;
    case SocketAction::CloseAll:
        Disconnect();
        break;
    }
}

void SocketControl::WriteAbortSequence()
{
    SetAction(SocketAction::CancelOperation);
    SetAction(SocketAction::DropConnection);
    SetAction(SocketAction::CloseAll);
}

bool SocketControl::Readable() const
{
    if (replies.HasBufferedInput())
        return true;
    if (!connection)
        return false;
    if (connection->bytesAvailable() > 0)
        return true;
    // Encrypted bytes in the system may be no more than TLS's own messages (a session ticket): only
    // what has been decrypted counts.
    if (Encrypted())
        return false;
    // Data that has reached the system but not yet the socket's buffer (the event loop has not run
    // since it came) is waiting too.
    const qintptr descriptor = connection->socketDescriptor();
    int waiting = 0;
    return descriptor >= 0 && ::ioctl(static_cast<int>(descriptor), FIONREAD, &waiting) == 0 && waiting > 0;
}

bool SocketControl::Active() const
{
    return (connection && connection->state() == QAbstractSocket::ConnectedState)
        || (listener && listener->isListening());
}

bool SocketControl::ClosedByPeer() const
{
    return connection && (connectionFailed || connection->state() != QAbstractSocket::ConnectedState);
}

QString SocketControl::LocalAddress() const
{
    return connection ? DottedAddress(connection->localAddress()) : QString();
}

QHostAddress SocketControl::PeerAddress() const
{
    return connection ? connection->peerAddress() : QHostAddress();
}

QString SocketControl::PortArgument() const
{
    if (!listener || !listener->isListening())
        return {};
    return PortArgumentFor(QHostAddress(reportedAddress.trimmed()), listener->serverPort());
}

quint16 SocketControl::ListeningPort() const
{
    return listener && listener->isListening() ? listener->serverPort() : 0;
}

int SocketControl::Connect()
{
    if (RefusedInEventHandler())
        return kSocketCancelled;
    DropConnection(false);
    CloseListener();
    if (!StreamSettingsValid())
        return Fail(kSocketBadSettings, QStringLiteral("Only TCP stream sockets can be opened."));
    const int port = ParsePortText(remotePort);
    if (port == 0)
        return Fail(kSocketBadSettings, QStringLiteral("The port is not a number from 1 to 65535."));
    const QString host = remoteHost.trimmed();
    if (host.isEmpty())
        return Fail(kSocketBadSettings, QStringLiteral("No host name was given."));

    auto* socket = new QSslSocket(this);
    socket->setReadBufferSize(kReadBufferBytes);
    if (localPort != 0 || !bindAddress.trimmed().isEmpty()) {
        const QHostAddress local = LocalBindAddress();
        if (local.isNull() || localPort < 0 || localPort > 65535) {
            delete socket;
            return Fail(kSocketBadSettings, QStringLiteral("The local address or port is not valid."));
        }
        if (!socket->bind(local, static_cast<quint16>(localPort))) {
            const QString reason = socket->errorString();
            delete socket;
            return Fail(kSocketFailed, reason);
        }
    }
    Adopt(socket);
    socket->connectToHost(host, static_cast<quint16>(port), QIODevice::ReadWrite,
                          addressFamily == kIPv4Family ? QAbstractSocket::IPv4Protocol
                                                       : QAbstractSocket::AnyIPProtocol);
    const WaitEnd end = Wait(
        [this] { return !connection || connectionFailed || connection->state() == QAbstractSocket::ConnectedState; });
    if (end == WaitEnd::Done && connection && connection->state() == QAbstractSocket::ConnectedState)
        return kSocketOk;

    const QString reason = connection && connectionFailed ? connection->errorString() : QString();
    DropConnection(false);
    switch (end) {
    case WaitEnd::TimedOut:
        return Fail(kSocketTimedOut, QStringLiteral("The connection attempt timed out."));
    case WaitEnd::Cancelled:
    case WaitEnd::Unwound:
        return Fail(kSocketCancelled, QStringLiteral("The connection attempt was cancelled."));
    case WaitEnd::Done:
        break;
    }
    return Fail(kSocketFailed, reason.isEmpty() ? QStringLiteral("The connection was closed.") : reason);
}

int SocketControl::Listen()
{
    DropConnection(false);
    CloseListener();
    if (!StreamSettingsValid())
        return Fail(kSocketBadSettings, QStringLiteral("Only TCP stream sockets can be opened."));
    const QHostAddress local = LocalBindAddress();
    if (local.isNull() || localPort < 0 || localPort > 65535)
        return Fail(kSocketBadSettings, QStringLiteral("The bind address or local port is not valid."));

    listener = new TlsReadyServer(this);
    listener->setMaxPendingConnections(kMaxPendingDataConnections);
    connect(listener, &QTcpServer::newConnection, this, [this] { WakeWaits(this); });
    if (!listener->listen(local, static_cast<quint16>(localPort))) {
        const QString reason = listener->errorString();
        CloseListener();
        return Fail(kSocketFailed, reason);
    }
    return kSocketOk;
}

std::optional<QByteArray> SocketControl::ReadSome(qint64 maxBytes)
{
    if (RefusedInEventHandler())
        return std::nullopt;
    if (!connection) {
        lastError = QStringLiteral("The socket is not connected.");
        return std::nullopt;
    }
    if (connection->bytesAvailable() == 0) {
        const WaitEnd end = Wait([this] {
            return !connection || connection->bytesAvailable() > 0
                || connection->state() != QAbstractSocket::ConnectedState;
        });
        switch (end) {
        case WaitEnd::TimedOut:
            lastError = QStringLiteral("The server stopped responding.");
            return std::nullopt;
        case WaitEnd::Cancelled:
            lastError = QStringLiteral("The read was cancelled.");
            return std::nullopt;
        case WaitEnd::Unwound:
        case WaitEnd::Done:
            break;
        }
        if (!connection || connection->bytesAvailable() == 0) {
            lastError = QStringLiteral("The server closed the connection.");
            return std::nullopt;
        }
    }
    return connection->read(std::max<qint64>(maxBytes, 1));
}

int SocketControl::Send(const QByteArray& data, qint64& length)
{
    const qint64 wanted = std::clamp<qint64>(length, 0, data.size());
    length = 0;
    if (RefusedInEventHandler())
        return -1;
    if (!connection || connection->state() != QAbstractSocket::ConnectedState) {
        lastError = QStringLiteral("The socket is not connected.");
        return -1;
    }
    if (wanted == 0)
        return 0;
    if (Encrypted()) {
        const qint64 sent = SendEncrypted(data.constData(), wanted);
        if (sent < 0)
            return -1;
        length = sent;
        return static_cast<int>(std::min<qint64>(sent, std::numeric_limits<int>::max()));
    }
    qint64 sent = 0;
    SendStep step = SendSome(data.constData(), wanted, sent);
    WaitEnd end = WaitEnd::Done;
    if (step == SendStep::Blocked) {
        // One wait for the whole send: each time the system has room again, the next part goes out.
        end = Wait([&] {
            if (!writable) {
                if (connection && connection->state() == QAbstractSocket::ConnectedState)
                    return false;
                lastError = QStringLiteral("The connection was closed.");
                step = SendStep::Failed;
                return true;
            }
            step = SendSome(data.constData(), wanted, sent);
            return step != SendStep::Blocked;
        });
    }
    StopWatchingWritable();
    length = sent;
    if (end == WaitEnd::Done && step == SendStep::Finished)
        return static_cast<int>(std::min<qint64>(wanted, std::numeric_limits<int>::max()));
    if (end == WaitEnd::TimedOut)
        lastError = QStringLiteral("The send timed out.");
    else if (end != WaitEnd::Done)
        lastError = QStringLiteral("The send did not complete.");
    return -1;
}

qint64 SocketControl::SendAvailable(const char* bytes, qint64 length)
{
    if (RefusedInEventHandler())
        return -1;
    if (!connection || connection->state() != QAbstractSocket::ConnectedState) {
        lastError = QStringLiteral("The socket is not connected.");
        return -1;
    }
    if (length <= 0)
        return 0;
    if (Encrypted())
        return SendEncrypted(bytes, length);
    qint64 sent = 0;
    SendStep step = SendSome(bytes, length, sent);
    WaitEnd end = WaitEnd::Done;
    if (step == SendStep::Blocked && sent == 0) {
        end = Wait([&] {
            if (!writable) {
                if (connection && connection->state() == QAbstractSocket::ConnectedState)
                    return false;
                lastError = QStringLiteral("The connection was closed.");
                step = SendStep::Failed;
                return true;
            }
            step = SendSome(bytes, length, sent);
            return step != SendStep::Blocked || sent > 0;
        });
    }
    StopWatchingWritable();
    // What the system took has left, whatever came after it; a failure shows at the next call.
    if (end == WaitEnd::Done && sent > 0)
        return sent;
    if (end == WaitEnd::TimedOut)
        lastError = QStringLiteral("The send timed out.");
    else if (end != WaitEnd::Done)
        lastError = QStringLiteral("The send did not complete.");
    return -1;
}

// The TLS socket encrypts and queues; the send waits until the system has taken the encrypted bytes,
// as the direct path waits for the plain ones. The count sent (all of them), or -1.
qint64 SocketControl::SendEncrypted(const char* bytes, qint64 wanted)
{
    QSslSocket* socket = TlsConnection();
    if (tlsPieceBytes > 0) {
        tlsGathered.append(bytes, wanted);
        if (tlsGathered.size() < tlsPieceBytes)
            return wanted;
    }
    if (!WriteGathered(socket, bytes, wanted))
        return -1;
    socket->flush();
    const auto flushed = [this] {
        QSslSocket* tls = TlsConnection();
        return !tls || tls->state() != QAbstractSocket::ConnectedState
            || (tls->bytesToWrite() == 0 && tls->encryptedBytesToWrite() == 0);
    };
    const WaitEnd end = flushed() ? WaitEnd::Done : Wait(flushed);
    socket = TlsConnection();
    if (end == WaitEnd::Done && socket && socket->state() == QAbstractSocket::ConnectedState)
        return wanted;
    if (end == WaitEnd::TimedOut)
        lastError = QStringLiteral("The send timed out.");
    else if (end == WaitEnd::Done)
        lastError = QStringLiteral("The connection was closed.");
    else
        lastError = QStringLiteral("The send did not complete.");
    return -1;
}

// Hands the gathered bytes (or, when none are gathered, these) to the TLS socket.
bool SocketControl::WriteGathered(QSslSocket* socket, const char* bytes, qint64 count)
{
    if (tlsPieceBytes > 0 || !tlsGathered.isEmpty()) {
        bytes = tlsGathered.constData();
        count = tlsGathered.size();
    }
    const bool written = count == 0 || socket->write(bytes, count) == count;
    // Kept allocated for the next piece.
    tlsGathered.resize(0);
    if (!written)
        lastError = socket->errorString();
    return written;
}

// Writes straight to the descriptor: no copy is kept and no event loop has to run for the bytes to
// leave. Whichever way the connection was made (accepted from the listener, or connected), its bytes
// take this path.
SocketControl::SendStep SocketControl::SendSome(const char* bytes, qint64 wanted, qint64& sent)
{
    while (sent < wanted) {
        // Looked up every time: the socket closes its descriptor itself when it sees the connection
        // end, and the number may then belong to something else.
        const qintptr descriptor = connection && connection->state() == QAbstractSocket::ConnectedState
            ? connection->socketDescriptor()
            : -1;
        if (descriptor < 0) {
            lastError = QStringLiteral("The connection was closed.");
            return SendStep::Failed;
        }
        // MSG_NOSIGNAL: a peer that has gone away gives an error here, not a signal that ends the program.
        const ssize_t count
            = ::send(static_cast<int>(descriptor), bytes + sent, static_cast<size_t>(wanted - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WatchWritable(static_cast<int>(descriptor));
            return SendStep::Blocked;
        }
        lastError = count < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("The send failed.");
        return SendStep::Failed;
    }
    return SendStep::Finished;
}

// The system's buffer is full: the wait is woken when it has room again.
void SocketControl::WatchWritable(int descriptor)
{
    writable = false;
    if (!writeNotifier || writeNotifier->socket() != descriptor) {
        StopWatchingDescriptor();
        writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, this);
        connect(writeNotifier, &QSocketNotifier::activated, this, [this] {
            // It keeps firing while there is room; once is enough to try again.
            writeNotifier->setEnabled(false);
            writable = true;
            WakeWaits(this);
        });
    }
    writeNotifier->setEnabled(true);
}

void SocketControl::StopWatchingWritable()
{
    if (writeNotifier)
        writeNotifier->setEnabled(false);
    writable = false;
}

// Before the descriptor is closed, so nothing watches a number that may be given to another file.
void SocketControl::StopWatchingDescriptor()
{
    delete std::exchange(writeNotifier, nullptr);
    writable = false;
}

bool SocketControl::StartClientEncryption(const QString& verifyName, const QByteArray& sessionTicket)
{
    if (RefusedInEventHandler())
        return false;
    QSslSocket* socket = TlsConnection();
    if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
        lastError = QStringLiteral("The socket is not connected.");
        return false;
    }
    if (socket->isEncrypted())
        return true;
    replies.Clear();
    socket->readAll();
    handshakeErrors.clear();
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // Kept, so that data connections can resume the control connection's TLS session: servers may
    // insist on it, to know that the data comes from the client they are talking to.
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    configuration.setSslOption(QSsl::SslOptionDisableSessionTickets, false);
    if (!sessionTicket.isEmpty())
        configuration.setSessionTicket(sessionTicket);
    socket->setSslConfiguration(configuration);
    socket->setPeerVerifyName(verifyName);
    socket->startClientEncryption();
    const WaitEnd end = Wait([this] {
        QSslSocket* tls = TlsConnection();
        return !tls || connectionFailed || tls->isEncrypted() || tls->state() != QAbstractSocket::ConnectedState;
    });
    socket = TlsConnection();
    if (end == WaitEnd::Done && socket && socket->isEncrypted())
        return true;
    if (end == WaitEnd::TimedOut)
        lastError = QStringLiteral("The encryption handshake timed out.");
    else if (end != WaitEnd::Done)
        lastError = QStringLiteral("The encryption handshake was cancelled.");
    else if (socket && connectionFailed)
        lastError = socket->errorString();
    else
        lastError = QStringLiteral("The connection was closed during the encryption handshake.");
    return false;
}

void SocketControl::SetEncryptedSendPiece(qint64 bytes)
{
    tlsPieceBytes = std::max<qint64>(bytes, 0);
    if (tlsPieceBytes > 0)
        tlsGathered.reserve(2 * tlsPieceBytes);
}

bool SocketControl::Encrypted() const
{
    const QSslSocket* socket = TlsConnection();
    return socket && socket->isEncrypted();
}

QString SocketControl::EncryptionProtocol() const
{
    const QSslSocket* socket = TlsConnection();
    if (!socket || !socket->isEncrypted())
        return {};
    switch (socket->sessionProtocol()) {
    case QSsl::TlsV1_2:
        return QStringLiteral("TLS 1.2");
    case QSsl::TlsV1_3:
        return QStringLiteral("TLS 1.3");
    default:
        return QStringLiteral("TLS");
    }
}

QSslCertificate SocketControl::PeerCertificate() const
{
    const QSslSocket* socket = TlsConnection();
    return socket ? socket->peerCertificate() : QSslCertificate();
}

QByteArray SocketControl::SessionTicket() const
{
    const QSslSocket* socket = TlsConnection();
    return socket && socket->isEncrypted() ? socket->sslConfiguration().sessionTicket() : QByteArray();
}

QSslSocket* SocketControl::TlsConnection() const
{
    return qobject_cast<QSslSocket*>(connection);
}

void SocketControl::Cancel()
{
    ++cancelGeneration;
    WakeWaits(this);
}

void SocketControl::Disconnect()
{
    CloseListener();
    DropConnection(true);
}

SocketControl::WaitEnd SocketControl::Wait(const std::function<bool()>& done)
{
    const quint64 generation = cancelGeneration;
    struct BusyScope
    {
        int& depth;
        explicit BusyScope(int& depth)
            : depth(depth)
        {
            ++depth;
        }
        ~BusyScope() { --depth; }
    } busy(waitDepth);
    const WaitOutcome outcome
        = WaitUntil([&] { return cancelGeneration != generation || done(); }, std::max(timeoutMs, 0), this);
    if (outcome == WaitOutcome::Unwound)
        return WaitEnd::Unwound;
    if (cancelGeneration != generation)
        return WaitEnd::Cancelled;
    return outcome == WaitOutcome::TimedOut ? WaitEnd::TimedOut : WaitEnd::Done;
}

void SocketControl::Adopt(QTcpSocket* socket)
{
    DropConnection(false);
    replies.Clear();
    connection = socket;
    connectionFailed = false;
    socket->setParent(this);
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QTcpSocket::readyRead, this, [this] { WakeWaits(this); });
    connect(socket, &QTcpSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState)
            StopWatchingDescriptor();
        WakeWaits(this);
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        connectionFailed = true;
        StopWatchingDescriptor();
        WakeWaits(this);
    });
    handshakeErrors.clear();
    if (auto* tls = qobject_cast<QSslSocket*>(socket)) {
        // Let through, and decided on once the handshake is over: the question to the user cannot be
        // asked from inside this handler.
        connect(tls, &QSslSocket::sslErrors, this, [this, tls](const QList<QSslError>& errors) {
            handshakeErrors = errors;
            tls->ignoreSslErrors();
            WakeWaits(this);
        });
        connect(tls, &QSslSocket::encrypted, this, [this] { WakeWaits(this); });
        connect(tls, &QSslSocket::encryptedBytesWritten, this, [this](qint64) { WakeWaits(this); });
        connect(tls, &QSslSocket::bytesWritten, this, [this](qint64) { WakeWaits(this); });
    }
}

void SocketControl::DropConnection(bool sendQueued)
{
    replies.Clear();
    tlsPieceBytes = 0;
    StopWatchingDescriptor();
    QTcpSocket* socket = std::exchange(connection, nullptr);
    if (!socket) {
        tlsGathered.clear();
        return;
    }
    socket->disconnect(this);
    if (sendQueued && socket->state() == QAbstractSocket::ConnectedState) {
        ClosingConnection* farEnd = nullptr;
        if (auto* tls = qobject_cast<QSslSocket*>(socket); tls && tls->isEncrypted()) {
            // The last piece goes out before the TLS close.
            WriteGathered(tls, nullptr, 0);
            const int copy = ::dup(static_cast<int>(tls->socketDescriptor()));
            if (copy >= 0) {
                farEnd = new ClosingConnection(copy, this);
                connect(socket, &QAbstractSocket::disconnected, farEnd, &ClosingConnection::EndSending);
            }
        }
        socket->disconnectFromHost();
        if (farEnd && socket->state() == QAbstractSocket::UnconnectedState)
            farEnd->EndSending();
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            // It goes once the system has taken what is queued, or after the linger time.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(kLingerMs, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
            WakeWaits(this);
            return;
        }
    }
    // Dropped: what was gathered and not yet handed over is not sent.
    tlsGathered.clear();
    socket->abort();
    socket->deleteLater();
    WakeWaits(this);
}

void SocketControl::CloseListener()
{
    QTcpServer* server = std::exchange(listener, nullptr);
    if (!server)
        return;
    server->disconnect(this);
    server->close();
    server->deleteLater();
    WakeWaits(this);
}

void SocketControl::Accept()
{
    if (!listener || !listener->isListening()) {
        lastError = QStringLiteral("The socket is not listening.");
        return;
    }
    if (RefusedInEventHandler())
        return;
    refusedPeers.clear();
    if (TakeAllowedPendingConnection())
        return;
    const WaitEnd end = Wait([this] { return !listener || TakeAllowedPendingConnection(); });
    if (end == WaitEnd::Done && connection)
        return;
    CloseListener();
    if (end == WaitEnd::TimedOut)
        lastError = QStringLiteral("The server did not open the data connection in time.");
    else if (end == WaitEnd::Done)
        lastError = QStringLiteral("The listener was closed.");
    else
        lastError = QStringLiteral("Waiting for the data connection was cancelled.");
    if (!refusedPeers.isEmpty())
        lastError
            += QStringLiteral(" Data connections from %1 were refused.").arg(refusedPeers.join(QStringLiteral(", ")));
}

// Only the server we are talking to may open the data connection: anyone else who reaches the
// listening port first would otherwise receive the file.
bool SocketControl::TakeAllowedPendingConnection()
{
    while (listener && listener->hasPendingConnections()) {
        QTcpSocket* socket = listener->nextPendingConnection();
        if (!socket)
            break;
        const QHostAddress expected = ExpectedDataPeer();
        if (!expected.isNull() && socket->peerAddress().isEqual(expected, QHostAddress::TolerantConversion)) {
            Adopt(socket);
            CloseListener();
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

QHostAddress SocketControl::ExpectedDataPeer() const
{
    if (!expectedPeer.isNull())
        return expectedPeer;
    if (controlConnection)
        return controlConnection->PeerAddress();
    return {};
}

QHostAddress SocketControl::LocalBindAddress() const
{
    const QString text = bindAddress.trimmed();
    if (!text.isEmpty())
        return QHostAddress(text);
    return addressFamily == kIPv4Family ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::Any);
}

bool SocketControl::StreamSettingsValid()
{
    return socketType == kStreamSocket && (protocol == kAnyProtocol || protocol == kTcpProtocol);
}

// A blocking operation inside an event handler would start a second wait inside the one that runs the
// handler (or in the drop loop's idle step), and a read there could take the bytes the session's own
// read waits for: it fails at once instead, having done nothing.
bool SocketControl::RefusedInEventHandler()
{
    if (!InsideEventHandler())
        return false;
    lastError = QStringLiteral("A socket operation cannot wait inside an event handler.");
    return true;
}

int SocketControl::Fail(int result, const QString& message)
{
    lastError = message;
    return result;
}
