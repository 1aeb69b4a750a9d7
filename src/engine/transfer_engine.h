#pragma once

#include "engine/upload_list.h"

class Session;

// The part of a session after the user confirmed it, spoken to the server through the session's upload
// target alone: connects and logs in (ConnectAndLogIn), prepares the session (the server's features,
// the start directory), mirrors every entry below the start directory (remote folders made level by
// level, each file stored), logs off, closes the connection and sends the summary. Every other end goes
// through teardown: a failed connection, a step that cannot go on, and a session that stored no file
// ("No files were transferred!"). With the profile's Reconnect, a connection lost in mid-session is made
// again first (engine/reconnecting_target.h). Runs on the thread the session's connections live on.
void RunTransfer(Session& session, const UploadList& uploadList);

// Runs RunTransfer on a worker thread of the session's own, from the user-interface thread: the
// session's connections move there for the transfer and come back when it ends. Meanwhile the
// user-interface thread runs its event loop, so the windows stay live and drops wait in the queue. The
// worker catches its own unwind; a failure that escapes the transfer ends the session with the drop
// loop's messages. An unwind asked for on the user-interface thread (Abort, the exit) cancels the
// session's token, which interrupts both connections, and waits for the worker to end.
//
// Returns once the worker has ended after the summary; throws SessionUnwind when it ended any other way,
// as a session on the user-interface thread would.
void RunTransferOnWorker(Session& session, const UploadList& uploadList);
