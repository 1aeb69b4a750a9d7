#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <functional>
#include <optional>

class QObject;
class QSocketNotifier;
class QSslSocket;

// One TCP connection and its deadlines: the connect, reads, unencrypted sends, and the one wait they all
// wait in. The wait runs in WaitUntil, so window events keep being handled meanwhile, and is woken only
// by this connection's own events: they wake the waits that watch the owner (the object whose address
// names the source, and the parent and signal context of everything made here). The time-out is the
// deadline of every wait; 0 means none.
//
// Every operation refuses to wait inside an event handler, since waits never nest, and fails at once;
// LastError() says why an operation failed, whichever piece of the transport it was.
class StreamConnection
{
public:
    enum class WaitEnd
    {
        Done,
        TimedOut,
        Cancelled,
        Unwound,
    };

    explicit StreamConnection(QObject& owner)
        : owner(owner)
    {
    }
    StreamConnection(const StreamConnection&) = delete;
    StreamConnection& operator=(const StreamConnection&) = delete;

    QObject& Owner() const { return owner; }
    void SetTimeout(int milliseconds) { timeoutMs = milliseconds; }
    int Timeout() const { return timeoutMs; }
    QString LastError() const { return lastError; }
    void SetLastError(const QString& message) { lastError = message; }

    // A socket for a new connection: a TLS socket, unencrypted until asked, so that every connection
    // can be encrypted once it is up.
    QSslSocket* NewSocket() const;
    // Carries socket from now on; the caller has let go of any connection before.
    void Adopt(QTcpSocket* socket);
    // Lets go of the connection, unwatched, for it to be closed; nullptr when there is none.
    QTcpSocket* Release();
    QTcpSocket* Socket() const { return connection; }

    // Connects the adopted socket and waits until it is up: a SocketResult, LastError() saying why it
    // failed. The connection is left as it is either way.
    int ConnectTo(const QString& host, quint16 port, QAbstractSocket::NetworkLayerProtocol protocol);
    // Waits no later than deadline (forever: the time-out) until received data is there and returns up to
    // maxBytes of it.
    std::optional<QByteArray> ReadSomeBy(QDeadlineTimer deadline, qint64 maxBytes);
    // Whether a send may start: connected, and not inside an event handler.
    bool CanSend();
    // The unencrypted sends, after CanSend. They write straight to the connection's descriptor, whichever
    // way the connection was made, so a send waits only while the system's buffer is full. SendAll sends
    // all wanted bytes (sent holds the count that left either way); SendAvailable hands the system what
    // it takes at once, waiting only while it takes none: the count, at least 1, or -1.
    bool SendAll(const char* bytes, qint64 wanted, qint64& sent);
    qint64 SendAvailable(const char* bytes, qint64 length);

    // Waits until done() is true, for the time-out or, when one is given, until deadline.
    WaitEnd Wait(const std::function<bool()>& done);
    WaitEnd WaitBy(const std::function<bool()>& done, QDeadlineTimer deadline);
    // Ends the running wait with Cancelled.
    void Cancel();
    bool Busy() const { return waitDepth > 0; }
    // Sets LastError and returns true when called inside an event handler.
    bool RefusedInEventHandler();

    bool Connected() const { return connection && connection->state() == QAbstractSocket::ConnectedState; }
    bool Failed() const { return connectionFailed; }
    bool ClosedByPeer() const { return connection && (connectionFailed || !Connected()); }
    // Received bytes held by the socket.
    bool HasUnreadBytes() const;
    // Received bytes that have reached the system but not yet the socket (no event loop ran since).
    bool SystemHasUnreadBytes() const;
    QString LocalAddress() const;
    QHostAddress PeerAddress() const;

private:
    enum class SendStep
    {
        Finished,
        Blocked, // the system's buffer is full
        Failed,
    };

    SendStep SendSome(const char* bytes, qint64 wanted, qint64& sent);
    // Waits while the system's buffer is full, sending on whenever it has room, until the send is
    // over (or, untilSomeTaken, until the system has taken some of it).
    WaitEnd SendWhenWritable(const char* bytes, qint64 wanted, qint64& sent, SendStep& step, bool untilSomeTaken);
    // Says in LastError why a send did not finish; a send that fails at once has said so already.
    void NoteUnfinishedSend(WaitEnd end);
    void WatchWritable(int descriptor);
    void StopWatchingWritable();
    void StopWatchingDescriptor();

    QObject& owner;
    int timeoutMs = 0;
    QTcpSocket* connection = nullptr;
    bool connectionFailed = false;
    QString lastError;
    int waitDepth = 0;
    quint64 cancelGeneration = 0;
    // Watches the connection's descriptor for room while a send waits.
    QSocketNotifier* writeNotifier = nullptr;
    bool writable = false;
};
