#pragma once

#include "session/session_events.h"

#include <QString>

class FtpClient;

// Ends a session that cannot go on: logs "Transfer aborted" and "Connection terminated", tells the
// windows (SessionTornDown: the status window closed, the main window restored, the error window shown
// with message), closes both of the client's connections and throws SessionUnwind, which only the drop
// loop catches: in the session's own flow it never returns.
//
// It must not be called from inside an event handler, where a throw would cross Qt's event dispatch.
// Such a call is a fault of the program: a debug build stops at an assertion; a release build says so on
// the standard error stream, does the same steps, marks the session abandoned (as the Abort button
// does) and returns, so the session unwinds once the handler is done.
//
// It lives with the FTP client, the lowest layer whose steps (login, directories, upload) end sessions.
//
// The desktop is told of the end (the message is its text) unless the user ended it there and then.
enum class EndNotice
{
    Desktop,
    None,
};
void TearDownSession(FtpClient& client, const QString& message, EndNotice notice = EndNotice::Desktop);

// A teardown the server or the connection caused: the error window names the server after the message,
// and the reason (the system's words or the server's reply line as received; none when empty); the log
// says the same in one line before "Transfer aborted", and so does the desktop, with the profile.
void TearDownSessionBecause(FtpClient& client, const QString& message, const QString& reason);

// The teardown as the upload target is handed it: a cause gets the profile, host and port of the
// client's config where it has none.
void TearDownSession(FtpClient& client, SessionTearDown tearDown);
