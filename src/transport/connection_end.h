#pragma once

#include <QtGlobal>

class QObject;
class QTcpSocket;
class TlsClient;

// How a connection that is let go of ends.
enum class ConnectionEnd
{
    // What is gathered and queued is still sent, then the TLS close (when encrypted), then the end of the
    // stream: the far end takes what came as all of it.
    Clean,
    // Closed at once, nothing queued sent.
    Dropped,
    // Closed at once with a reset (RST): the far end takes what came as cut off.
    Reset,
};

// Ends socket, already released by its stream connection, as how says. A clean end lingers for the
// time-out (or a fixed time when there is none) while the system sends what is queued and, when
// encrypted, until the server has closed its end. owner is the parent of what lingers and the source
// that wakes the waits.
void EndConnection(QTcpSocket* socket, ConnectionEnd how, int timeoutMs, TlsClient& tls, QObject& owner);

// The next close of the descriptor (of its last copy) resets the connection: what the system still
// holds to send is thrown away and the far end hears of a failure, not of an end.
void ResetOnClose(qintptr descriptor);
