#include "transport/tls_client.h"

#include "platform/wait.h"
#include "transport/stream_connection.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <algorithm>

void TlsClient::Watch(QSslSocket* socket)
{
    handshakeErrors.clear();
    if (!socket)
        return;
    QObject* source = &stream.Owner();
    // Let through, and decided on once the handshake is over: the question to the user cannot be asked
    // from inside this handler.
    QObject::connect(socket, &QSslSocket::sslErrors, source, [this, source, socket](const QList<QSslError>& errors) {
        handshakeErrors = errors;
        socket->ignoreSslErrors();
        WakeWaits(source);
    });
    QObject::connect(socket, &QSslSocket::encrypted, source, [source] { WakeWaits(source); });
    QObject::connect(socket, &QSslSocket::encryptedBytesWritten, source, [source](qint64) { WakeWaits(source); });
    QObject::connect(socket, &QSslSocket::bytesWritten, source, [source](qint64) { WakeWaits(source); });
}

bool TlsClient::CanStart()
{
    // Every connection is made as a TLS socket, so a connected one can always start.
    return stream.CanSend() && Socket();
}

bool TlsClient::Handshake(const QString& verifyName, const QByteArray& sessionTicket)
{
    QSslSocket* socket = Socket();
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
    const auto end = stream.Wait([this] {
        QSslSocket* tls = Socket();
        return !tls || stream.Failed() || tls->isEncrypted() || tls->state() != QAbstractSocket::ConnectedState;
    });
    socket = Socket();
    if (end == StreamConnection::WaitEnd::Done && socket && socket->isEncrypted())
        return true;
    if (end == StreamConnection::WaitEnd::TimedOut)
        stream.SetLastError(QStringLiteral("The encryption handshake timed out."));
    else if (end != StreamConnection::WaitEnd::Done)
        stream.SetLastError(QStringLiteral("The encryption handshake was cancelled."));
    else if (socket && stream.Failed())
        stream.SetLastError(socket->errorString());
    else
        stream.SetLastError(QStringLiteral("The connection was closed during the encryption handshake."));
    return false;
}

void TlsClient::SetSendPiece(qint64 bytes)
{
    pieceBytes = std::max<qint64>(bytes, 0);
    if (pieceBytes > 0)
        gathered.reserve(2 * pieceBytes);
}

// The TLS socket encrypts and queues; the send waits until the system has taken the encrypted bytes,
// as the direct path waits for the plain ones. The count sent (all of them), or -1.
qint64 TlsClient::Send(const char* bytes, qint64 wanted)
{
    QSslSocket* socket = Socket();
    if (pieceBytes > 0) {
        gathered.append(bytes, wanted);
        if (gathered.size() < pieceBytes)
            return wanted;
    }
    if (!WriteGathered(socket, bytes, wanted))
        return -1;
    return WaitUntilFlushed(socket) ? wanted : -1;
}

bool TlsClient::SendGatheredNow()
{
    QSslSocket* socket = Socket();
    if (gathered.isEmpty())
        return true;
    if (!socket || !WriteGathered(socket, nullptr, 0))
        return false;
    return WaitUntilFlushed(socket);
}

bool TlsClient::WaitUntilFlushed(QSslSocket* socket)
{
    socket->flush();
    const auto flushed = [this] {
        QSslSocket* tls = Socket();
        return !tls || tls->state() != QAbstractSocket::ConnectedState
            || (tls->bytesToWrite() == 0 && tls->encryptedBytesToWrite() == 0);
    };
    const auto end = flushed() ? StreamConnection::WaitEnd::Done : stream.Wait(flushed);
    socket = Socket();
    if (end == StreamConnection::WaitEnd::Done && socket && socket->state() == QAbstractSocket::ConnectedState)
        return true;
    if (end == StreamConnection::WaitEnd::TimedOut)
        stream.SetLastError(QStringLiteral("The send timed out."));
    else if (end == StreamConnection::WaitEnd::Done)
        stream.SetLastError(QStringLiteral("The connection was closed."));
    else
        stream.SetLastError(QStringLiteral("The send did not complete."));
    return false;
}

// Hands the gathered bytes (or, when none are gathered, these) to the TLS socket.
bool TlsClient::WriteGathered(QSslSocket* socket, const char* bytes, qint64 count)
{
    if (pieceBytes > 0 || !gathered.isEmpty()) {
        bytes = gathered.constData();
        count = gathered.size();
    }
    const bool written = count == 0 || socket->write(bytes, count) == count;
    // Kept allocated for the next piece.
    gathered.resize(0);
    if (!written)
        stream.SetLastError(socket->errorString());
    return written;
}

bool TlsClient::Encrypted() const
{
    const QSslSocket* socket = Socket();
    return socket && socket->isEncrypted();
}

QString TlsClient::Protocol() const
{
    const QSslSocket* socket = Socket();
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

QSslCertificate TlsClient::PeerCertificate() const
{
    const QSslSocket* socket = Socket();
    return socket ? socket->peerCertificate() : QSslCertificate();
}

QByteArray TlsClient::SessionTicket() const
{
    const QSslSocket* socket = Socket();
    return socket && socket->isEncrypted() ? socket->sslConfiguration().sessionTicket() : QByteArray();
}

QSslSocket* TlsClient::Socket() const
{
    return qobject_cast<QSslSocket*>(stream.Socket());
}
