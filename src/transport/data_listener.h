#pragma once

#include <QHostAddress>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;
class StreamConnection;

// A listener that takes one data connection, from the expected peer only: anyone else who reaches the
// listening port first would otherwise receive the file. Accepted connections are TLS sockets,
// unencrypted until asked, so that the program can be the TLS client on a connection the server opened.
// It waits in its stream connection's wait, and its failures are that stream's LastError().
class DataListener
{
public:
    explicit DataListener(StreamConnection& stream)
        : stream(stream)
    {
    }
    DataListener(const DataListener&) = delete;
    DataListener& operator=(const DataListener&) = delete;

    // Listens on local and port (0: a free one, see data_listener.cpp): a SocketResult.
    int Listen(const QHostAddress& local, quint16 port);
    // Harmless when closed.
    void Close();
    bool Open() const { return listener != nullptr; }
    bool Listening() const;
    quint16 Port() const;

    // Waits (with the stream's time-out) for a data connection from expectedPeer() and hands it to adopt;
    // the listener closes then, and on failure. A connection from elsewhere is refused and its address
    // kept; a null expected address refuses every one.
    void Accept(const std::function<QHostAddress()>& expectedPeer, const std::function<void(QTcpSocket*)>& adopt);
    // The addresses whose data connections the last accept refused, whether it then succeeded or not.
    const QStringList& RefusedPeers() const { return refusedPeers; }

private:
    // Port 0 asks for any free port.
    bool ListenOn(const QHostAddress& local, quint16 port);
    bool TakeAllowedPendingConnection(const std::function<QHostAddress()>& expectedPeer,
                                      const std::function<void(QTcpSocket*)>& adopt);

    StreamConnection& stream;
    QTcpServer* listener = nullptr;
    QStringList refusedPeers;
};
