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
    // How the sender ended the stream, as this end saw it.
    enum class StreamEnd
    {
        StillOpen, // no end came in the time allowed
        Closed, // a clean end (FIN) after what was sent
        Reset, // dropped (RST): what was not yet read is lost
    };

    // Connects to 127.0.0.1:port (a listener of the program's); Connected() tells whether it worked.
    explicit RawDataPeer(quint16 port);
    ~RawDataPeer();
    RawDataPeer(const RawDataPeer&) = delete;
    RawDataPeer& operator=(const RawDataPeer&) = delete;

    bool Connected() const { return descriptor >= 0; }

    // Reads everything to the connection's end in a thread of its own, after a pause; Join() waits for
    // that end and gives what arrived, End() then says how it ended.
    void StartReading(int pauseMs);
    QByteArray Join();
    StreamEnd End() const { return end; }

    // Reads everything, keeping it (Join() gives it), until the connection ends or timeoutMs has passed,
    // and says how it ended.
    StreamEnd ReadToEnd(int timeoutMs);

    // Reads what has arrived, then waits up to timeoutMs for the connection's end: true when it ended.
    bool DrainUntilClosed(int timeoutMs);

    // Ends the connection at once with a reset, as a server that gives up does.
    void Reset();

private:
    // Reads until the connection ends or timeoutMs has passed, appending what arrives to kept when given.
    StreamEnd ReadUntilEnd(int timeoutMs, QByteArray* kept);

    int descriptor = -1;
    std::thread reader;
    QByteArray received;
    StreamEnd end = StreamEnd::StillOpen;
};

const char* StreamEndName(RawDataPeer::StreamEnd end);
