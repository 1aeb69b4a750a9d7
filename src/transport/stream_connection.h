#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/types.h>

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
//
// On a worker thread. The connection belongs to the thread it is used on: the owner, and so every
// socket, notifier and listener made here, lives in that thread, and every call but Interrupt() and
// Interrupted() is made there. Its waits run that thread's event loop (platform/wait.h), so a worker
// that owns its connections waits on them without touching the user interface or another worker's.
//
// Interrupt() is the one call from any thread, the way to end what the connection does from outside:
// Abort on the user-interface thread interrupts each connection of the session's worker. It sets a flag
// that ends the running wait and every later one at once with Cancelled (connect, read, send, the
// encryption handshake, the accept of the data listener, whichever runs), and makes the operations
// that would start one fail at once; it resets a connected connection (RST, so the peer hears that it
// was cut off, never a clean end, and a read or send blocked in the system returns); and it wakes the
// owning thread's wait. A connect in progress is not ended by the system: the flag and the wake end its
// wait, and the owning thread lets the socket go. The owning thread does the actual close, as it would
// after any failure: Release() and EndConnection (a data connection cut off ends with Reset). Adopt()
// clears an interrupt that came while the connection let go of was carried; one that came while none
// was (between Release and Adopt, or while the listener waits for its data connection) is kept for the
// new one, which is then cut as soon as it is connected.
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
    ~StreamConnection();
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

    // How a send straight from a file ended.
    enum class FileSendEnd
    {
        Sent, // the system took some: the count
        Refused, // the system cannot send from this file (or at all): read and send it instead
        FileEnded, // the file ended before offset + length: it became shorter
        Failed, // LastError says why
    };
    // The system's call that sends from a file, as sendfile(2) is called: a seam that lets a test stand
    // in a system that refuses it.
    using FileSendCall = ssize_t (*)(int socket, int file, off_t* offset, size_t count);
    static ssize_t SystemFileSend(int socket, int file, off_t* offset, size_t count);
    void SetFileSendCall(FileSendCall call) { fileSendCall = call ? call : &SystemFileSend; }
    // The unencrypted send of length bytes of the open file from offset, with no copy through the
    // program: like SendAvailable, the system is handed what it takes at once, and the send waits (with
    // the time-out) only while it takes none; taken holds the count.
    FileSendEnd SendFileAvailable(int file, qint64 offset, qint64 length, qint64& taken);
    // What the system still holds of what it was handed, not yet sent on (acknowledged, for TCP); 0 when
    // it cannot say or there is no connection.
    qint64 SystemUnsentBytes() const;
    // Waits, with the time-out, until the system holds fewer than unsent bytes unsent, looking every few
    // milliseconds: the count it then holds, or -1 (LastError says why) when the wait timed out, was
    // cancelled or the connection closed.
    qint64 WaitUntilUnsentBelow(qint64 unsent);

    // Waits until done() is true, for the time-out or, when one is given, until deadline.
    WaitEnd Wait(const std::function<bool()>& done);
    WaitEnd WaitBy(const std::function<bool()>& done, QDeadlineTimer deadline);
    // Ends the running wait with Cancelled; from a handler on the owning thread.
    void Cancel();
    // From any thread: ends the running and every later wait with Cancelled and cuts the connection (see
    // above).
    void Interrupt();
    bool Interrupted() const { return interrupted; }
    // Whether a wait runs on the connection; may be asked from any thread.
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
        Refused, // a send from a file that the system cannot make
        FileEnded, // a send from a file that ended first
    };

    SendStep SendSome(const char* bytes, qint64 wanted, qint64& sent);
    SendStep SendFileSome(int file, qint64 offset, qint64 wanted, qint64& sent);
    // The connection's descriptor, looked up every time: the socket closes its descriptor itself when it
    // sees the connection end, and the number may then belong to something else. -1, with LastError,
    // when it is closed.
    int SendDescriptor();
    // Waits while the system's buffer is full, making the next attempt whenever it has room, until the
    // send is over (or, untilSomeTaken, until the system has taken some of it).
    WaitEnd SendWhenWritable(const std::function<SendStep()>& attempt, const qint64& sent, SendStep& step,
                             bool untilSomeTaken);
    // Says in LastError why a send did not finish; a send that fails at once has said so already.
    void NoteUnfinishedSend(WaitEnd end);
    void WatchWritable(int descriptor);
    void StopWatchingWritable();
    void StopWatchingDescriptor();
    void KeepDescriptorForInterrupt();
    void ForgetDescriptorForInterrupt();

    QObject& owner;
    int timeoutMs = 0;
    QTcpSocket* connection = nullptr;
    bool connectionFailed = false;
    QString lastError;
    std::atomic<int> waitDepth{0};
    quint64 cancelGeneration = 0;
    // Watches the connection's descriptor for room while a send waits.
    QSocketNotifier* writeNotifier = nullptr;
    bool writable = false;
    FileSendCall fileSendCall = &SystemFileSend;

    // Set by Interrupt(), from any thread; read by the waits.
    std::atomic<bool> interrupted{false};
    // What Interrupt() touches besides the flag, and what decides whether Adopt() clears it.
    std::mutex interruptGuard;
    int interruptDescriptor = -1; // a copy of the connected descriptor, cut by an interrupt
    bool carrying = false; // a connection is adopted and not yet let go of
    bool interruptForCarried = false; // the interrupt came while a connection was carried
};
