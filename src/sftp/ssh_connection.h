#pragma once

#include "transport/stream_connection.h"

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;
typedef struct _LIBSSH2_SESSION LIBSSH2_SESSION;

// One SSH connection over TCP, driven without blocking: libssh2 reads and writes the socket itself, and
// whenever it would block the connection waits for the directions it names in the stream connection's
// one wait, so window events go on, the time-out holds and Interrupt() ends the wait at once.
//
// It belongs to the thread that connects it, and every call but Interrupt() is made there.
class SshConnection
{
public:
    explicit SshConnection(int timeoutMs);
    ~SshConnection();
    SshConnection(const SshConnection&) = delete;
    SshConnection& operator=(const SshConnection&) = delete;

    // Resolves the host, connects over TCP and makes the SSH handshake: a SocketResult, LastError()
    // saying why it failed.
    int Connect(const QString& host, quint16 port);
    LIBSSH2_SESSION* Session() const { return session; }

    // Calls call until it stops saying LIBSSH2_ERROR_EAGAIN, waiting for the socket between calls; its
    // last result. A wait that times out gives LIBSSH2_ERROR_TIMEOUT, one that is interrupted
    // LIBSSH2_ERROR_SOCKET_DISCONNECT.
    int Run(const std::function<int()>& call);
    // The same for the calls that give a pointer, nullptr on failure.
    template <typename Pointer> Pointer* RunForPointer(const std::function<Pointer*()>& call)
    {
        Pointer* result = nullptr;
        Run([&] {
            result = call();
            return result ? 0 : LastErrorCode();
        });
        return result;
    }

    // From any thread: ends the running wait and every later one at once.
    void Interrupt() { stream.Interrupt(); }
    bool Interrupted() const { return stream.Interrupted(); }

    // libssh2's last error on this connection, or why the connect failed.
    int LastErrorCode() const;
    QString LastError() const;

private:
    enum class WaitEnd
    {
        Ready,
        TimedOut,
        Cancelled,
    };
    WaitEnd WaitForSocket(bool forReading, bool forWriting);
    int ConnectTcp(const QString& host, quint16 port);
    void CloseSocket();

    QObject owner;
    StreamConnection stream{owner};
    int descriptor = -1;
    LIBSSH2_SESSION* session = nullptr;
    QSocketNotifier* readNotifier = nullptr;
    QSocketNotifier* writeNotifier = nullptr;
    bool socketReady = false;
    QString connectError;
};
