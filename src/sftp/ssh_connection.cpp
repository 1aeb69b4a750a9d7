#include "sftp/ssh_connection.h"

#include "platform/wait.h"
#include "sftp/libssh2_ready.h"
#include "transport/socket_result.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libssh2.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

QList<QHostAddress> AddressesOf(const QString& host)
{
    const QHostAddress literal(QString(host).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
    if (!literal.isNull())
        return {literal};
    return QHostInfo::fromName(host).addresses();
}

} // namespace

SshConnection::SshConnection(int timeoutMs)
{
    stream.SetTimeout(timeoutMs);
}

SshConnection::~SshConnection()
{
    if (session) {
        // A session cut off says nothing more: the goodbye is only tried without waiting.
        libssh2_session_set_blocking(session, 0);
        libssh2_session_disconnect(session, "Goodbye");
        libssh2_session_free(session);
    }
    CloseSocket();
}

void SshConnection::CloseSocket()
{
    delete std::exchange(readNotifier, nullptr);
    delete std::exchange(writeNotifier, nullptr);
    if (descriptor >= 0)
        ::close(std::exchange(descriptor, -1));
}

SshConnection::WaitEnd SshConnection::WaitForSocket(bool forReading, bool forWriting)
{
    socketReady = false;
    readNotifier->setEnabled(forReading);
    writeNotifier->setEnabled(forWriting);
    const StreamConnection::WaitEnd end = stream.Wait([this] { return socketReady; });
    readNotifier->setEnabled(false);
    writeNotifier->setEnabled(false);
    switch (end) {
    case StreamConnection::WaitEnd::Done:
        return WaitEnd::Ready;
    case StreamConnection::WaitEnd::TimedOut:
        return WaitEnd::TimedOut;
    case StreamConnection::WaitEnd::Cancelled:
    case StreamConnection::WaitEnd::Unwound:
        break;
    }
    return WaitEnd::Cancelled;
}

int SshConnection::ConnectTcp(const QString& host, quint16 port)
{
    const QList<QHostAddress> addresses = AddressesOf(host);
    if (addresses.isEmpty()) {
        connectError = QStringLiteral("The host name could not be found.");
        return kSocketFailed;
    }
    int result = kSocketFailed;
    for (const QHostAddress& address : addresses) {
        if (stream.Interrupted()) {
            connectError = QStringLiteral("The connection attempt was cancelled.");
            return kSocketCancelled;
        }
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, &bytes, sizeof bytes);
            length = sizeof *in6;
        } else {
            auto* in4 = reinterpret_cast<sockaddr_in*>(&storage);
            in4->sin_family = AF_INET;
            in4->sin_port = htons(port);
            in4->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof *in4;
        }
        descriptor = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            connectError = QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        const int on = 1;
        ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        readNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, &owner);
        writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, &owner);
        for (QSocketNotifier* notifier : {readNotifier, writeNotifier}) {
            notifier->setEnabled(false);
            QObject::connect(notifier, &QSocketNotifier::activated, &owner, [this] {
                socketReady = true;
                WakeWaits(&owner);
            });
        }
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&storage), length) == 0)
            return kSocketOk;
        if (errno == EINPROGRESS) {
            const WaitEnd end = WaitForSocket(false, true);
            int error = 0;
            socklen_t errorLength = sizeof error;
            if (end == WaitEnd::Ready && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &errorLength) == 0
                && error == 0)
                return kSocketOk;
            if (end == WaitEnd::TimedOut) {
                connectError = QStringLiteral("The connection attempt timed out.");
                result = kSocketTimedOut;
            } else if (end == WaitEnd::Cancelled) {
                connectError = QStringLiteral("The connection attempt was cancelled.");
                CloseSocket();
                return kSocketCancelled;
            } else {
                connectError = QString::fromLocal8Bit(std::strerror(error));
                result = kSocketFailed;
            }
        } else {
            connectError = QString::fromLocal8Bit(std::strerror(errno));
        }
        CloseSocket();
    }
    return result;
}

int SshConnection::Connect(const QString& host, quint16 port)
{
    const int tcp = ConnectTcp(host, port);
    if (tcp != kSocketOk)
        return tcp;
    EnsureLibssh2Ready();
    session = libssh2_session_init();
    if (!session) {
        connectError = QStringLiteral("The SSH session could not be set up.");
        return kSocketFailed;
    }
    libssh2_session_set_blocking(session, 0);
    connectError.clear();
    const int handshake = Run([this] { return libssh2_session_handshake(session, descriptor); });
    if (handshake == 0)
        return kSocketOk;
    if (handshake == LIBSSH2_ERROR_TIMEOUT)
        return kSocketTimedOut;
    return stream.Interrupted() ? kSocketCancelled : kSocketFailed;
}

int SshConnection::Run(const std::function<int()>& call)
{
    connectError.clear();
    while (true) {
        // An interrupt ends the work even while libssh2 never has to wait, as when acknowledgements keep
        // coming.
        if (stream.Interrupted()) {
            connectError = QStringLiteral("The connection was cancelled.");
            return LIBSSH2_ERROR_SOCKET_DISCONNECT;
        }
        const int result = call();
        if (result != LIBSSH2_ERROR_EAGAIN)
            return result;
        const int directions = libssh2_session_block_directions(session);
        const WaitEnd end
            = WaitForSocket(directions & LIBSSH2_SESSION_BLOCK_INBOUND, directions & LIBSSH2_SESSION_BLOCK_OUTBOUND);
        if (end == WaitEnd::TimedOut) {
            connectError = QStringLiteral("The server did not answer in time.");
            return LIBSSH2_ERROR_TIMEOUT;
        }
        if (end == WaitEnd::Cancelled) {
            connectError = QStringLiteral("The connection was cancelled.");
            return LIBSSH2_ERROR_SOCKET_DISCONNECT;
        }
    }
}

int SshConnection::LastErrorCode() const
{
    return session ? libssh2_session_last_errno(session) : LIBSSH2_ERROR_SOCKET_DISCONNECT;
}

QString SshConnection::LastError() const
{
    if (!connectError.isEmpty() || !session)
        return connectError;
    char* message = nullptr;
    libssh2_session_last_error(session, &message, nullptr, 0);
    return message ? QString::fromUtf8(message) : QString();
}
