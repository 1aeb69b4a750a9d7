#pragma once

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
