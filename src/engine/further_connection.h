#pragma once

#include "session/session_config.h"

#include <QString>
#include <chrono>

class ConnectionEvents;
class ConnectionGroup;
class Session;
class UploadTarget;
struct QueuedFile;

// One further connection of a session that sends over several: its number (from 2), how long from now
// it starts, and the config it logs in with (the first's, with the encryption and
// certificate the first settled, so that nothing is asked again).
struct FurtherConnectionPlan
{
    int number = 2;
    std::chrono::milliseconds startDelay{0};
    SessionConfig config;
};

// The whole life of a further connection, on a thread of its own: unless the queue is empty by its start
// or the server's limit is known to be reached, it connects and logs in with the first's credentials,
// sends what the first sent after its login and moves to the start directory, then, once the first has
// queued every file, takes files from the group's queue until none is left, and logs off. A connection that cannot be
// set up (a 421 greeting, a refused login, any other failure) is given up and the session goes on with one fewer: never
// an error window for it. Once set up, a failure that ends the session on it ends every connection; with the
// profile's Reconnect, a lost connection is first made again on its own thread while the others go on.
void RunFurtherConnection(Session& session, const FurtherConnectionPlan& plan);

// Sends the files of the group's queue over the target until none is left. Each file's remote folder is
// probed, and made when missing, unless a connection knows it exists already. Throws SessionUnwind when
// an upload found the session cancelled.
void SendQueuedFiles(UploadTarget& target, ConnectionGroup& group, ConnectionEvents& events);
