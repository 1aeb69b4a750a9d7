#pragma once

#include "ftp/reply_reader.h"
#include "transport/connection_end.h"
#include "transport/data_listener.h"
#include "transport/socket_result.h"
#include "transport/stream_connection.h"
#include "transport/tls_client.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

class QTcpSocket;
class QThread;

// The action setting's steps, by the numbers the FTP client knows them by.
enum class SocketAction : int
{
    AcceptDataConnection = 4, // accept the pending data connection on the listener and carry it
    CancelOperation = 5, // end the waiting operation
    DropConnection = 6, // drop the connection without sending what is left
    CloseAll = 7, // close connection and listener
};

// One TCP socket with the settings, values, operations and Timer event the FTP client relies on: a
// control connection (Connect), or a listener that accepts one data connection (Listen, then the
// action AcceptDataConnection).
//
// Every blocking operation waits in WaitUntil, so window events, clicks and the Timer signal keep being
// handled meanwhile, and Busy() is true exactly while such a wait runs. The Timeout setting is the
// deadline of Connect, reads, Send and the accept; 0 means none (a reply's reads share one deadline:
// ReadSomeBy and the reply clock). A wait ends early when Cancel,
// Disconnect or the abort sequence is used on the socket, from a handler that runs inside the wait. An
// operation started inside an event handler does not wait at all and fails at once, since waits never
// nest. When the session is being abandoned, WaitUntil throws SessionUnwind and it passes through these
// operations untouched; apart from that nothing here throws.
//
// How each operation reports failure, LastError() saying why in every case:
//   Connect, Listen        a SocketResult other than kSocketOk
//   ReadSome               no value
//   Send                   -1
//   AcceptDataConnection   the socket is not Active() afterwards
// Blocking mode is kept as a setting, but every operation waits: the program uses no other mode.
//
// Send writes straight to the connection's descriptor, whichever way the connection was made (accepted
// from the listener as in active mode, or connected as a passive-mode data connection would be), and
// each wait is woken only by its own socket's events, so a second kind of data connection takes the
// same path.
//
// Finish ends a connection cleanly (FIN, after the TLS close when encrypted); Abandon resets it. A data
// connection is set to end cleanly only by Finish: every other close of it is a reset.
//
// Every connection can be encrypted (TLS) once it is up, with this program as the TLS client whichever
// end opened it: StartClientEncryption. From then on reads take the decrypted stream and Send goes
// through the TLS socket; a connection that is not encrypted keeps the direct path above.
//
// The work is done by the transport's pieces: the stream connection (connect, reads, sends, the wait),
// the data listener, the TLS client and the connection's end. This class holds the settings, the reply
// reader and the reply clock, and turns the settings and actions into the pieces' operations.
class SocketControl : public QObject
{
    Q_OBJECT

public:
    explicit SocketControl(QObject* parent = nullptr);
    ~SocketControl() override;

    // Settings. Address family 2 is IPv4 (the control connection's local address is then an IPv4
    // address that PORT can announce); any other family lets the host name decide. Only stream sockets
    // (type 1) with protocol 0 or 6 (TCP) can be opened.
    void SetAddressFamily(int family) { addressFamily = family; }
    void SetSocketType(int type) { socketType = type; }
    void SetProtocol(int protocol) { this->protocol = protocol; }
    void SetLocalPort(int port) { localPort = port; }
    void SetRemoteHost(const QString& host) { remoteHost = host; }
    // The port box's text, as typed; Connect fails unless it is a whole number from 1 to 65535.
    void SetRemotePort(const QString& port) { remotePort = port; }
    void SetBindAddress(const QString& address) { bindAddress = address; }
    // The address PortArgument announces.
    void SetReportedAddress(const QString& address) { reportedAddress = address; }
    void SetBufferSize(int size) { bufferSize = size; }
    void SetBlocking(bool blocking) { this->blocking = blocking; }
    void SetTimeout(int milliseconds) { stream.SetTimeout(milliseconds); }
    // Timer() is raised every interval; 0 stops it.
    void SetTimerInterval(int milliseconds);
    void SetOptionA(bool on) { optionA = on; }
    void SetOptionB(bool on) { optionB = on; }
    // Each action but AcceptDataConnection ends a waiting operation at once.
    void SetAction(SocketAction action);
    // The actions CancelOperation, DropConnection and CloseAll, in this order: together they stop what
    // is in progress and close the socket.
    void WriteAbortSequence();

    // The only address a data connection is accepted from. Without one, the peer of the linked control
    // connection is expected; with neither, every data connection is refused.
    void SetExpectedPeer(const QHostAddress& address) { expectedPeer = address; }
    void SetControlConnection(const SocketControl* control) { controlConnection = control; }

    int AddressFamily() const { return addressFamily; }
    int Timeout() const { return stream.Timeout(); }
    int TimerInterval() const { return timer.isActive() ? timer.interval() : 0; }
    bool Blocking() const { return blocking; }
    int BufferSize() const { return bufferSize; }
    bool OptionA() const { return optionA; }
    bool OptionB() const { return optionB; }

    // Values.
    // May be asked from any thread.
    bool Busy() const { return stream.Busy(); }
    // Received data is waiting: in the system, in the socket, or held by the reply reader.
    bool Readable() const;
    // A connection or a listener is open.
    bool Active() const;
    // A connection was made and its far end has closed it (or it failed); Disconnect clears this.
    bool ClosedByPeer() const;
    // Dotted IPv4 address of the connection's local end (IPv6 text for an IPv6 connection); empty when
    // not connected.
    QString LocalAddress() const;
    QHostAddress PeerAddress() const;
    // "a,b,c,d,hi,lo" of the reported address and the listening port; empty when not listening or when
    // the reported address is not IPv4.
    QString PortArgument() const;
    quint16 ListeningPort() const;
    QString LastError() const { return stream.LastError(); }
    QString RemoteHost() const { return remoteHost.trimmed(); }
    QString RemotePort() const { return remotePort.trimmed(); }
    // The addresses whose data connections the last accept refused, whether it then succeeded or not.
    const QStringList& RefusedPeers() const { return listener.RefusedPeers(); }

    // Operations.
    int Connect();
    int Listen();
    // Waits until received data is there and returns up to maxBytes of it; no value when the wait times
    // out, is cancelled or refused, or the connection is closed or fails with nothing left to read.
    std::optional<QByteArray> ReadSome(qint64 maxBytes = ReplyReader::kMaxReplyBytes);
    // ReadSome that waits no later than deadline instead of for the time-out.
    std::optional<QByteArray> ReadSomeBy(QDeadlineTimer deadline, qint64 maxBytes = ReplyReader::kMaxReplyBytes);
    // Starts the clock of the next reply: the time-out bounds the whole reply from now (the command
    // sent, the connection opened, a transfer's last byte sent), not each read of it.
    void StartReplyClock();
    // The deadline of the reply about to be read, from the clock started for it, or from now when none
    // was; the next reply starts its own. Forever when there is no time-out.
    QDeadlineTimer TakeReplyDeadline();
    // The reply reader of this connection: what was received and not yet taken as a reply. It lives
    // with the connection, so Readable() sees it and a new connection starts it empty.
    ReplyReader& Replies() { return replies; }
    // Sends the first length bytes of data and waits until the system has taken them all. They are
    // written straight to the connection's descriptor, so the send waits only while the system's
    // buffer is full. Returns -1 on failure, otherwise the count sent; length is left holding the count
    // sent either way.
    int Send(const QByteArray& data, qint64& length);
    // Hands the system what it takes at once of the length bytes, waiting (with the time-out) only
    // while it takes none: the count taken, at least 1, or -1 on failure (LastError says why). An
    // upload's loop hands large pieces this way and counts exactly what left.
    qint64 SendAvailable(const char* bytes, qint64 length);
    // SendAvailable straight from the open file's bytes at offset, with no copy through the program
    // (sendfile(2)); only for a connection that is not encrypted. Refused when the system cannot send
    // from that file: the caller reads and sends it instead.
    StreamConnection::FileSendEnd SendFileAvailable(int file, qint64 offset, qint64 length, qint64& taken);
    // Stands in another call for the system's sendfile (tests of a system that refuses it); nullptr
    // puts the system's back.
    void SetFileSendCall(StreamConnection::FileSendCall call) { stream.SetFileSendCall(call); }
    // What the connection was handed and has not sent on yet: what the system holds unacknowledged,
    // and, when encrypted, what is gathered. The system's part is then TLS records, never fewer bytes
    // than the data they carry, so the count errs towards less sent, never more.
    qint64 UnsentBytes() const;
    // Sends what is gathered, then waits (with the time-out) until fewer than unsent bytes are unsent:
    // the count then unsent, or -1 (LastError says why) when the wait timed out, was cancelled or the
    // connection closed.
    qint64 WaitUntilUnsentBelow(qint64 unsent);
    // Runs the TLS handshake as the client on the open connection and waits until it has ended; the
    // host name is checked against the certificate. The certificate's verification problems do not
    // stop the handshake: they are kept in HandshakeErrors(), for the caller to decide on before it
    // sends anything. A session ticket of another connection to the same server (SessionTicket())
    // resumes that TLS session. Whatever was received and not yet read is dropped first: it came
    // before the encryption and cannot be trusted. False, with LastError(), when the handshake failed.
    bool StartClientEncryption(const QString& verifyName, const QByteArray& sessionTicket = {});
    // Sends on an encrypted connection are gathered into pieces of at least this many bytes before
    // they are encrypted, so that the TLS records are full and the server reads and decrypts in large
    // steps; what is gathered goes out at the latest when the connection is closed (Disconnect), and
    // is not sent when it is dropped. Only for a connection that waits for no answers (a data
    // connection); 0, the default, sends each at once. A new connection starts at 0.
    void SetEncryptedSendPiece(qint64 bytes);
    bool Encrypted() const;
    // The TLS version in use, e.g. "TLS 1.3"; empty when not encrypted.
    QString EncryptionProtocol() const;
    QSslCertificate PeerCertificate() const;
    const QList<QSslError>& HandshakeErrors() const { return tls.HandshakeErrors(); }
    // What another connection needs to resume this one's TLS session; empty until the server gave it.
    QByteArray SessionTicket() const;
    // Ends the waiting operation with a failure.
    void Cancel();
    // The one call from another thread: ends what the connection does now and later, and resets a
    // connected connection (StreamConnection::Interrupt).
    void Interrupt() { stream.Interrupt(); }
    // Moves the socket, with its timer and everything it made, to thread: called on the thread it lives
    // in, or before thread runs.
    void MoveToThread(QThread* thread);
    // Closes the connection and the listener; harmless when closed. The connection ends as Finish ends
    // it, or, for a connection that ends cleanly only by Finish, as Abandon does.
    void Disconnect();
    // The clean end, for after the last byte: what is gathered and queued is still sent, then the TLS
    // close (when encrypted), then the end of the stream. The listener closes too.
    void Finish();
    // Drops the connection with a reset (RST), nothing queued sent and no TLS close, so that the far
    // end takes what came as cut off; the listener closes too.
    void Abandon();
    // With this on, every way of closing the connection other than Finish (Disconnect, the abort
    // sequence, a new connection, the socket's own end) abandons it: a data connection whose stream
    // ended cleanly tells the server that the file is complete.
    void SetCleanEndOnlyByFinish(bool on) { cleanEndOnlyByFinish = on; }

signals:
    void Timer();

private:
    void Adopt(QTcpSocket* socket);
    // How a connection ends when nothing asked for a clean end: reset on a socket where only Finish
    // may end it cleanly, otherwise dropped without what is queued.
    ConnectionEnd UncleanEnd() const;
    void DropConnection(ConnectionEnd how);
    void Accept();
    QHostAddress ExpectedDataPeer() const;
    bool StreamSettingsValid();
    // The address to bind to: the bind address setting, or any address of the family when it is blank;
    // a null address when the setting is not an address.
    QHostAddress LocalBindAddress() const;
    int Fail(int result, const QString& message);

    int addressFamily = 2;
    int socketType = 1;
    int protocol = 0;
    int localPort = 0;
    QString remoteHost;
    QString remotePort;
    QString bindAddress;
    QString reportedAddress;
    int bufferSize = 0;
    bool blocking = true;
    bool optionA = false;
    bool optionB = false;
    QHostAddress expectedPeer;
    QPointer<const SocketControl> controlConnection;
    bool cleanEndOnlyByFinish = false;

    QTimer timer;
    StreamConnection stream{*this};
    DataListener listener{stream};
    TlsClient tls{stream};
    ReplyReader replies;
    std::optional<QDeadlineTimer> replyClock;
};
