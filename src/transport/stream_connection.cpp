#include "transport/stream_connection.h"

#include "platform/unwind.h"
#include "platform/wait.h"
#include "transport/connect_failure_text.h"
#include "transport/dotted_address.h"
#include "transport/socket_result.h"

#include <QSocketNotifier>
#include <QSslSocket>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <linux/sockios.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
// The socket stops taking data from the system once this much is unread, so a peer that floods the
// control connection is held back by TCP instead of filling memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

// How often a wait for the system to send on what it holds looks again (it raises no event for that):
// soon at first, since on a near server the acknowledgement comes within a millisecond, then less often.
constexpr int kFirstUnsentPollMs = 1;
constexpr int kLongestUnsentPollMs = 16;

// Ends a connection at once with a reset (RST), never with an end of the stream: a data connection cut
// off must not be taken as complete. What the system still holds to send is thrown away, and a read or
// send blocked in the system returns. A disconnect is refused on systems that do not allow it while a
// thread is blocked in the socket; shutting both ways down then wakes that thread.
void CutConnection(int descriptor)
{
    sockaddr unspecified{};
    unspecified.sa_family = AF_UNSPEC;
    if (::connect(descriptor, &unspecified, sizeof unspecified) != 0)
        ::shutdown(descriptor, SHUT_RDWR);
}
} // namespace

StreamConnection::~StreamConnection()
{
    ForgetDescriptorForInterrupt();
}

QSslSocket* StreamConnection::NewSocket() const
{
    return new QSslSocket(&owner);
}

void StreamConnection::Adopt(QTcpSocket* socket)
{
    connection = socket;
    connectionFailed = false;
    socket->setParent(&owner);
    socket->setReadBufferSize(kReadBufferBytes);
    QObject* source = &owner;
    QObject::connect(socket, &QTcpSocket::readyRead, source, [source] { WakeWaits(source); });
    QObject::connect(socket, &QTcpSocket::stateChanged, source, [this, source](QAbstractSocket::SocketState state) {
        if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState) {
            StopWatchingDescriptor();
            ForgetDescriptorForInterrupt();
        }
        WakeWaits(source);
    });
    // Not at the change of state: a TLS socket knows its descriptor only once it says it is connected.
    QObject::connect(socket, &QTcpSocket::connected, source, [this] { KeepDescriptorForInterrupt(); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, source, [this, source](QAbstractSocket::SocketError) {
        connectionFailed = true;
        StopWatchingDescriptor();
        ForgetDescriptorForInterrupt();
        WakeWaits(source);
    });
    {
        const std::lock_guard lock(interruptGuard);
        // An interrupt that came for the connection let go of is over; one that came while there was
        // none is for this one.
        if (interruptForCarried)
            interrupted = false;
        interruptForCarried = interrupted;
        carrying = true;
    }
    if (socket->state() == QAbstractSocket::ConnectedState)
        KeepDescriptorForInterrupt();
}

QTcpSocket* StreamConnection::Release()
{
    StopWatchingDescriptor();
    ForgetDescriptorForInterrupt();
    {
        const std::lock_guard lock(interruptGuard);
        carrying = false;
    }
    QTcpSocket* socket = std::exchange(connection, nullptr);
    if (socket)
        socket->disconnect(&owner);
    return socket;
}

int StreamConnection::ConnectTo(const QString& host, quint16 port, QAbstractSocket::NetworkLayerProtocol protocol)
{
    // A session abandoned on this thread unwinds here rather than failing its step.
    ThrowIfUnwindPending();
    if (Interrupted()) {
        lastError = QStringLiteral("The connection attempt was cancelled.");
        return kSocketCancelled;
    }
    connection->connectToHost(host, port, QIODevice::ReadWrite, protocol);
    const WaitEnd end = Wait([this] { return !connection || connectionFailed || Connected(); });
    if (end == WaitEnd::Done && Connected())
        return kSocketOk;

    const QString reason = connection && connectionFailed
        ? ConnectFailureText(connection->error(), connection->errorString(), host)
        : QString();
    switch (end) {
    case WaitEnd::TimedOut:
        lastError = QStringLiteral("The connection attempt timed out.");
        return kSocketTimedOut;
    case WaitEnd::Cancelled:
    case WaitEnd::Unwound:
        lastError = QStringLiteral("The connection attempt was cancelled.");
        return kSocketCancelled;
    case WaitEnd::Done:
        break;
    }
    lastError = reason.isEmpty() ? QStringLiteral("The connection was closed.") : reason;
    return kSocketFailed;
}

std::optional<QByteArray> StreamConnection::ReadSomeBy(QDeadlineTimer deadline, qint64 maxBytes)
{
    if (RefusedInEventHandler())
        return std::nullopt;
    if (!connection) {
        lastError = QStringLiteral("The socket is not connected.");
        return std::nullopt;
    }
    // What the socket still holds is not handed out once interrupted: a reply that never ends would
    // otherwise keep being read.
    // A session abandoned on this thread unwinds here rather than failing its step.
    ThrowIfUnwindPending();
    if (Interrupted()) {
        lastError = QStringLiteral("The read was cancelled.");
        return std::nullopt;
    }
    if (connection->bytesAvailable() == 0) {
        const WaitEnd end = WaitBy(
            [this] {
                return !connection || connection->bytesAvailable() > 0
                    || connection->state() != QAbstractSocket::ConnectedState;
            },
            deadline);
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

bool StreamConnection::CanSend()
{
    if (RefusedInEventHandler())
        return false;
    // A session abandoned on this thread unwinds here rather than failing its step.
    ThrowIfUnwindPending();
    if (Interrupted()) {
        lastError = QStringLiteral("The send did not complete.");
        return false;
    }
    if (!Connected()) {
        lastError = QStringLiteral("The socket is not connected.");
        return false;
    }
    return true;
}

bool StreamConnection::SendAll(const char* bytes, qint64 wanted, qint64& sent)
{
    sent = 0;
    SendStep step = SendSome(bytes, wanted, sent);
    // One wait for the whole send: each time the system has room again, the next part goes out.
    const WaitEnd end = step == SendStep::Blocked
        ? SendWhenWritable([&] { return SendSome(bytes, wanted, sent); }, sent, step, false)
        : WaitEnd::Done;
    StopWatchingWritable();
    if (end == WaitEnd::Done && step == SendStep::Finished)
        return true;
    NoteUnfinishedSend(end);
    return false;
}

qint64 StreamConnection::SendAvailable(const char* bytes, qint64 length)
{
    qint64 sent = 0;
    SendStep step = SendSome(bytes, length, sent);
    const WaitEnd end = step == SendStep::Blocked && sent == 0
        ? SendWhenWritable([&] { return SendSome(bytes, length, sent); }, sent, step, true)
        : WaitEnd::Done;
    StopWatchingWritable();
    // What the system took has left, whatever came after it; a failure shows at the next call.
    if (end == WaitEnd::Done && sent > 0)
        return sent;
    NoteUnfinishedSend(end);
    return -1;
}

StreamConnection::FileSendEnd StreamConnection::SendFileAvailable(int file, qint64 offset, qint64 length, qint64& taken)
{
    taken = 0;
    SendStep step = SendFileSome(file, offset, length, taken);
    const WaitEnd end = step == SendStep::Blocked && taken == 0
        ? SendWhenWritable([&] { return SendFileSome(file, offset, length, taken); }, taken, step, true)
        : WaitEnd::Done;
    StopWatchingWritable();
    if (end == WaitEnd::Done && taken > 0)
        return FileSendEnd::Sent;
    if (end == WaitEnd::Done && step == SendStep::Refused)
        return FileSendEnd::Refused;
    if (end == WaitEnd::Done && step == SendStep::FileEnded)
        return FileSendEnd::FileEnded;
    NoteUnfinishedSend(end);
    return FileSendEnd::Failed;
}

StreamConnection::WaitEnd StreamConnection::SendWhenWritable(const std::function<SendStep()>& attempt,
                                                             const qint64& sent, SendStep& step, bool untilSomeTaken)
{
    return Wait([&] {
        if (!writable) {
            if (Connected())
                return false;
            lastError = QStringLiteral("The connection was closed.");
            step = SendStep::Failed;
            return true;
        }
        step = attempt();
        return step != SendStep::Blocked || (untilSomeTaken && sent > 0);
    });
}

void StreamConnection::NoteUnfinishedSend(WaitEnd end)
{
    if (end == WaitEnd::TimedOut)
        lastError = QStringLiteral("The send timed out.");
    else if (end != WaitEnd::Done)
        lastError = QStringLiteral("The send did not complete.");
}

int StreamConnection::SendDescriptor()
{
    const qintptr descriptor = Connected() ? connection->socketDescriptor() : -1;
    if (descriptor < 0)
        lastError = QStringLiteral("The connection was closed.");
    return static_cast<int>(descriptor);
}

// Writes straight to the descriptor: no copy is kept and no event loop has to run for the bytes to
// leave. Whichever way the connection was made (accepted from the listener, or connected), its bytes
// take this path.
StreamConnection::SendStep StreamConnection::SendSome(const char* bytes, qint64 wanted, qint64& sent)
{
    while (sent < wanted) {
        const int descriptor = SendDescriptor();
        if (descriptor < 0)
            return SendStep::Failed;
        // MSG_NOSIGNAL: a peer that has gone away gives an error here, not a signal that ends the program.
        const ssize_t count = ::send(descriptor, bytes + sent, static_cast<size_t>(wanted - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WatchWritable(descriptor);
            return SendStep::Blocked;
        }
        lastError = count < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("The send failed.");
        return SendStep::Failed;
    }
    return SendStep::Finished;
}

// The system reads the file into the connection itself. A refusal can only come before anything of
// the file went: the system either sends from this file or does not.
StreamConnection::SendStep StreamConnection::SendFileSome(int file, qint64 offset, qint64 wanted, qint64& sent)
{
    while (sent < wanted) {
        const int descriptor = SendDescriptor();
        if (descriptor < 0)
            return SendStep::Failed;
        off_t from = static_cast<off_t>(offset + sent);
        const ssize_t count = fileSendCall(descriptor, file, &from, static_cast<size_t>(wanted - sent));
        if (count > 0) {
            sent += count;
            continue;
        }
        if (count == 0)
            return SendStep::FileEnded;
        const int failure = errno;
        if (failure == EINTR)
            continue;
        if (failure == EAGAIN || failure == EWOULDBLOCK) {
            WatchWritable(descriptor);
            return SendStep::Blocked;
        }
        if (sent == 0 && (failure == EINVAL || failure == ENOSYS || failure == EOPNOTSUPP))
            return SendStep::Refused;
        lastError = QString::fromLocal8Bit(std::strerror(failure));
        return SendStep::Failed;
    }
    return SendStep::Finished;
}

// sendfile(2) has no MSG_NOSIGNAL: a peer that has gone away would raise SIGPIPE, which ends the
// program. The signal is held back on this thread for the call, and one that the call raised is taken.
ssize_t StreamConnection::SystemFileSend(int socket, int file, off_t* offset, size_t count)
{
    sigset_t brokenPipe;
    sigset_t previous;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &brokenPipe, &previous);
    const ssize_t sent = ::sendfile(socket, file, offset, count);
    const int failure = errno;
    // Raised also by a call that sent some bytes before the peer went.
    sigset_t pending;
    if (!sigismember(&previous, SIGPIPE) && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec none{};
        while (::sigtimedwait(&brokenPipe, nullptr, &none) < 0 && errno == EINTR) { }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = failure;
    return sent;
}

qint64 StreamConnection::SystemUnsentBytes() const
{
    const qintptr descriptor = Connected() ? connection->socketDescriptor() : -1;
    int unsent = 0;
    if (descriptor < 0 || ::ioctl(static_cast<int>(descriptor), SIOCOUTQ, &unsent) != 0)
        return 0;
    return std::max(unsent, 0);
}

qint64 StreamConnection::WaitUntilUnsentBelow(qint64 unsent)
{
    if (RefusedInEventHandler())
        return -1;
    const QDeadlineTimer deadline = timeoutMs > 0 ? QDeadlineTimer(timeoutMs) : QDeadlineTimer(QDeadlineTimer::Forever);
    int pollMs = kFirstUnsentPollMs;
    while (true) {
        if (Interrupted()) {
            lastError = QStringLiteral("The send did not complete.");
            return -1;
        }
        if (!Connected()) {
            lastError = QStringLiteral("The connection was closed.");
            return -1;
        }
        const qint64 now = SystemUnsentBytes();
        if (now < unsent)
            return now;
        if (deadline.hasExpired()) {
            lastError = QStringLiteral("The send timed out.");
            return -1;
        }
        const WaitEnd end = WaitBy([this] { return !Connected(); }, QDeadlineTimer(pollMs));
        pollMs = std::min(pollMs * 2, kLongestUnsentPollMs);
        if (end == WaitEnd::Cancelled || end == WaitEnd::Unwound) {
            lastError = QStringLiteral("The send did not complete.");
            return -1;
        }
    }
}

// The system's buffer is full: the wait is woken when it has room again.
void StreamConnection::WatchWritable(int descriptor)
{
    writable = false;
    if (!writeNotifier || writeNotifier->socket() != descriptor) {
        StopWatchingDescriptor();
        writeNotifier = new QSocketNotifier(descriptor, QSocketNotifier::Write, &owner);
        QObject::connect(writeNotifier, &QSocketNotifier::activated, &owner, [this] {
            // It keeps firing while there is room; once is enough to try again.
            writeNotifier->setEnabled(false);
            writable = true;
            WakeWaits(&owner);
        });
    }
    writeNotifier->setEnabled(true);
}

void StreamConnection::StopWatchingWritable()
{
    if (writeNotifier)
        writeNotifier->setEnabled(false);
    writable = false;
}

// Before the descriptor is closed, so nothing watches a number that may be given to another file.
void StreamConnection::StopWatchingDescriptor()
{
    delete std::exchange(writeNotifier, nullptr);
    writable = false;
}

// The socket closes its descriptor itself, in this thread, when it sees the connection end; another
// thread cannot know when, and the number may then belong to another file. An interrupt cuts a copy of
// its own instead, closed only here under the lock. The copy keeps the connection open no longer than
// the socket does: it goes when the socket stops being connected, or is let go of.
void StreamConnection::KeepDescriptorForInterrupt()
{
    const qintptr descriptor = connection ? connection->socketDescriptor() : -1;
    if (descriptor < 0)
        return;
    const std::lock_guard lock(interruptGuard);
    if (interruptDescriptor >= 0)
        return;
    interruptDescriptor = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
    // Connected after an interrupt that came while it was being made.
    if (interruptDescriptor >= 0 && interrupted)
        CutConnection(interruptDescriptor);
}

void StreamConnection::ForgetDescriptorForInterrupt()
{
    const std::lock_guard lock(interruptGuard);
    if (interruptDescriptor >= 0)
        ::close(std::exchange(interruptDescriptor, -1));
}

void StreamConnection::Interrupt()
{
    {
        const std::lock_guard lock(interruptGuard);
        interrupted = true;
        interruptForCarried = carrying;
        if (interruptDescriptor >= 0)
            CutConnection(interruptDescriptor);
    }
    // The owner's address names the source; it is not followed here.
    WakeWaits(&owner);
}

StreamConnection::WaitEnd StreamConnection::Wait(const std::function<bool()>& done)
{
    return WaitBy(done, QDeadlineTimer(QDeadlineTimer::Forever));
}

StreamConnection::WaitEnd StreamConnection::WaitBy(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    // A deadline given bounds the wait instead of the time-out; one that has passed still lets the
    // events that already came be seen.
    const int waitMs = deadline.isForever()
        ? std::max(timeoutMs, 0)
        : static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, std::numeric_limits<int>::max()));
    const quint64 generation = cancelGeneration;
    struct BusyScope
    {
        std::atomic<int>& depth;
        explicit BusyScope(std::atomic<int>& depth)
            : depth(depth)
        {
            ++depth;
        }
        ~BusyScope() { --depth; }
    } busy(waitDepth);
    const WaitOutcome outcome
        = WaitUntil([&] { return cancelGeneration != generation || done(); }, waitMs, &owner, &interrupted);
    if (outcome == WaitOutcome::Unwound)
        return WaitEnd::Unwound;
    if (outcome == WaitOutcome::Interrupted || cancelGeneration != generation)
        return WaitEnd::Cancelled;
    return outcome == WaitOutcome::TimedOut ? WaitEnd::TimedOut : WaitEnd::Done;
}

void StreamConnection::Cancel()
{
    ++cancelGeneration;
    WakeWaits(&owner);
}

// A blocking operation inside an event handler would start a second wait inside the one that runs the
// handler (or in the drop loop's idle step), and a read there could take the bytes the session's own
// read waits for: it fails at once instead, having done nothing.
bool StreamConnection::RefusedInEventHandler()
{
    if (!InsideEventHandler())
        return false;
    lastError = QStringLiteral("A socket operation cannot wait inside an event handler.");
    return true;
}

bool StreamConnection::HasUnreadBytes() const
{
    return connection && connection->bytesAvailable() > 0;
}

bool StreamConnection::SystemHasUnreadBytes() const
{
    const qintptr descriptor = connection ? connection->socketDescriptor() : -1;
    int waiting = 0;
    return descriptor >= 0 && ::ioctl(static_cast<int>(descriptor), FIONREAD, &waiting) == 0 && waiting > 0;
}

QString StreamConnection::LocalAddress() const
{
    return connection ? DottedAddress(connection->localAddress()) : QString();
}

QHostAddress StreamConnection::PeerAddress() const
{
    return connection ? connection->peerAddress() : QHostAddress();
}
