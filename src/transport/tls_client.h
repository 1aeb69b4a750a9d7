#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>

class QSslSocket;
class StreamConnection;

// This program as the TLS client on a stream connection, whichever end opened it: the handshake, the
// session ticket that lets another connection to the same server resume the session, and the
// encrypted sends, gathered into full TLS records when asked.
class TlsClient
{
public:
    explicit TlsClient(StreamConnection& stream)
        : stream(stream)
    {
    }
    TlsClient(const TlsClient&) = delete;
    TlsClient& operator=(const TlsClient&) = delete;

    // Follows the handshake of a connection the stream has just adopted (a TLS socket or not).
    void Watch(QSslSocket* socket);
    // Whether a handshake may start: the connection is a TLS socket, connected, and this is not inside
    // an event handler.
    bool CanStart();
    // Runs the handshake as the client and waits until it has ended; the host name is checked against
    // the certificate. Verification problems do not stop it: they are kept in HandshakeErrors(). The
    // socket's unread bytes are dropped first. False, with the stream's LastError(), when it failed.
    bool Handshake(const QString& verifyName, const QByteArray& sessionTicket);

    // Sends of at least this many bytes, gathered, make one encrypted piece; 0 sends each at once.
    void SetSendPiece(qint64 bytes);
    // Encrypts and sends (or gathers) wanted bytes, after the stream's CanSend: the count, or -1.
    qint64 Send(const char* bytes, qint64 wanted);
    // Encrypts and sends what is gathered now, waiting as Send does: false on failure.
    bool SendGatheredNow();
    // File bytes gathered and not yet encrypted.
    qint64 GatheredBytes() const { return gathered.size(); }
    // Before the TLS close of a clean end: hands what is gathered to the socket.
    void SendGathered(QSslSocket* socket) { WriteGathered(socket, nullptr, 0); }
    // The connection is going: gathering stops; DropGathered also throws away what was not handed over.
    void StopGathering() { pieceBytes = 0; }
    void DropGathered() { gathered.clear(); }

    bool Encrypted() const;
    QString Protocol() const;
    QSslCertificate PeerCertificate() const;
    const QList<QSslError>& HandshakeErrors() const { return handshakeErrors; }
    QByteArray SessionTicket() const;

private:
    QSslSocket* Socket() const;
    bool WriteGathered(QSslSocket* socket, const char* bytes, qint64 count);
    // Waits until the socket has handed everything it encrypted to the system: false, with LastError, when
    // it could not.
    bool WaitUntilFlushed(QSslSocket* socket);

    StreamConnection& stream;
    QList<QSslError> handshakeErrors;
    qint64 pieceBytes = 0;
    QByteArray gathered;
};
