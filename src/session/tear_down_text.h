#pragma once

#include "session/session_config.h"
#include "session/session_events.h"

#include <QString>

// The texts of a session's teardown that say what happened, beside its message: the error window's,
// the log's and the desktop's. A teardown without a cause keeps its message alone.

// Fills in what a cause lacks of the profile, host and port from the session's config (host and port
// trimmed).
void CompleteCause(TearDownCause& cause, const SessionConfig& config);

// The error window's text: the message, then, for a teardown with a cause, a blank line, "Server:
// <host>, port <port>" and the reason on a line of its own (when there is one). A cause without a host
// names nothing: the message alone.
QString ErrorWindowText(const SessionTearDown& tearDown);

// The cause in one log line: "Server <host>, port <port>: <reason>" (no ": <reason>" without one).
QString TearDownLogLine(const TearDownCause& cause);

// What the desktop is told: the message's first line, then, with a cause, a line naming the profile,
// the server and the reason ("Home - ftp.example.org, port 21: Connection refused"). Without a cause
// (or a host), the message as it is.
QString TearDownNoticeText(const SessionTearDown& tearDown);
