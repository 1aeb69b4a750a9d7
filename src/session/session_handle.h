#pragma once

#include "session/session_config.h"

#include <QStringList>

// What the windows may do to a session: they are handed one when its drop is taken and keep it until
// the next session replaces it (or the program ends). The log they show is the one the notifications
// told them, not the session's own. The engine's Session implements it.
class SessionHandle
{
public:
    virtual ~SessionHandle() = default;

    // The status window's Abort, while the session waits: logs "Transfer aborted", writes the abort
    // sequence to the control connection and then the data connection, and logs "Connection
    // terminated". It runs as an event handler and throws nothing. While the session's transfer runs on
    // its worker, it cancels the session's token in place of the abort sequence, which interrupts both
    // connections there; so do the other two.
    virtual void AbortConnections() = 0;
    // The error window's shut-down: cancels what waits on each connection, then closes data and control.
    virtual void ShutDownConnections() = 0;
    // Closes both connections, control first, and stops the connect countdown.
    virtual void CloseConnections() = 0;
    // The remote files that the connections were sending when the session was cancelled, which an abort
    // leaves partial on the server: one line each, with about how much of it was sent ("/pub/big.iso:
    // about 41.9 MB of 209.7 MB were sent; it is incomplete on the server"). Empty when none was.
    virtual QStringList FilesLeftPartial() const { return {}; }
    // The config the session took as it started; nullptr before it took one.
    virtual const SessionConfig* TakenConfig() const { return nullptr; }
};
