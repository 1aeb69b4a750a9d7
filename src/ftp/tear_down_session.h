#pragma once

#include <QString>

// Ends a session that cannot go on: logs "Transfer aborted" and "Connection terminated", closes the
// status window, restores the main window, shows the error window with message, disconnects both
// sockets and throws SessionUnwind, which only the drop loop catches. Never returns. Called in the
// session's own flow, never from inside an event handler. Without registered session windows (before
// the windows load) the window steps are skipped.
// It lives with the FTP client, the lowest layer whose steps (login, directories, upload) end sessions.
[[noreturn]] void TearDownSession(const QString& message);
