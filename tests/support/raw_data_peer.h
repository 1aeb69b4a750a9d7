#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <atomic>
#include <thread>

// The server's end of a data connection as a plain blocking socket that Qt's event loop knows nothing
// of: it reads only when told, so it can stop reading and let the sender's buffers fill up.
class RawDataPeer
{
public:
    // Connects to 127.0.0.1:port (a listener of the program's); Connected() tells whether it worked.
    explicit RawDataPeer(quint16 port);
    ~RawDataPeer();
    RawDataPeer(const RawDataPeer&) = delete;
    RawDataPeer& operator=(const RawDataPeer&) = delete;

    bool Connected() const { return descriptor >= 0; }

    // Reads everything to the connection's end in a thread of its own, after a pause; Join() waits for
    // that end and gives what arrived.
    void StartReading(int pauseMs);
    QByteArray Join();

    // Reads what has arrived, then waits up to timeoutMs for the connection's end: true when it ended.
    bool DrainUntilClosed(int timeoutMs);

    // Ends the connection at once with a reset, as a server that gives up does.
    void Reset();

private:
    int descriptor = -1;
    std::thread reader;
    QByteArray received;
};
