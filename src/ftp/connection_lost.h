#pragma once

#include "ftp/socket_error.h"

#include <QString>

class FtpClient;

// Raised in place of a teardown when a connection was lost in the middle of a transfer and the session
// connects again when that happens (SessionConfig::reconnect): whoever connects again catches it, as
// it does a failed read. Message() is what the teardown would have said; Reason() is the system's own
// words for the loss ("Connection reset by peer").
class ConnectionLostError : public SocketError
{
public:
    ConnectionLostError(const QString& message, const QString& reason)
        : SocketError(message, reason)
    {
    }
};

// Ends the session through teardown with message, as a lost connection always has; when the session
// connects again instead (and is not cancelled), raises ConnectionLostError with the reason.
void EndForLostConnection(FtpClient& client, const QString& message, const QString& reason);
