#pragma once

#include <QtGlobal>
#include <vector>

// A plain listening socket on 127.0.0.1 that Qt's event loop knows nothing of: the far end of a
// connection that the code under test makes, accepted only when told, and used with plain calls.
class LoopbackListener
{
public:
    LoopbackListener();
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool Listening() const { return descriptor >= 0; }
    quint16 Port() const { return port; }

    // The next connection, or -1 when none came within timeoutMs; the caller closes it.
    int Accept(int timeoutMs);

    // Makes the listener silent: its queue of connections not yet accepted is filled and never taken, so
    // the system drops every further connection request and a connect to it stays in progress (its
    // requests go unanswered) for as long as it waits. True when the queue is full.
    bool FillQueue();

private:
    int descriptor = -1;
    quint16 port = 0;
    std::vector<int> queued;
};

// How a connection's far end ended it, read from the descriptor until then.
enum class HeardEnd
{
    Nothing, // neither an end nor a reset came within the time allowed
    Closed, // the end of the stream (FIN): what came is all of it
    Reset, // a reset (RST): what came was cut off
};

// Reads and drops what arrives on descriptor until the far end ends the connection or timeoutMs have
// passed.
HeardEnd ReadUntilTheEnd(int descriptor, int timeoutMs);
