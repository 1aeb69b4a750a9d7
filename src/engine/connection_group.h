#pragma once

#include "session/cancel_token.h"
#include "session/session_events.h"
#include "session/session_record.h"
#include "session/shared_count.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

// A file on the wire: where it goes, its size and about how much of it was sent so far (as the status
// window was told, at most a frame old).
struct FileOnTheWire
{
    QString remotePath;
    qint64 bytes = 0;
    qint64 sentBytes = 0;
};

// A file waiting for one of the session's connections: where it comes from and where it goes.
struct QueuedFile
{
    QString localPath; // the upload list's entry, as it was dropped
    QString remotePath;
    QString remoteDirectory; // the folder it goes into, made or probed before the file is sent
    qint64 listedBytes = 0;
};

// What the connections of one session share while they send files at once, each from its own thread:
// the files still to send in listing order, the remote folders known to exist, the files being sent
// now, how many connections go on, and whether one of them has ended the session. Every member may be
// called from any thread.
class ConnectionGroup
{
public:
    ConnectionGroup(SessionRecord& record, SessionEvents& windows, CancelToken& cancel);
    ConnectionGroup(const ConnectionGroup&) = delete;
    ConnectionGroup& operator=(const ConnectionGroup&) = delete;

    // A new session: no files, no folders, nothing sent, `connections` planned; its first connection
    // starts now.
    void Start(int connections);
    // How long after the first connection's start the connection `number` (from 1) is due: 100 ms apart.
    std::chrono::milliseconds StartDelay(int number) const;
    // How many connections the session sends over now.
    int Connections() const { return connections; }
    const SharedCount<int>& ConnectionCount() const { return connections; }

    // The queue, filled by the first connection as it makes the folders and taken from in order once
    // every file is in (AllQueued): before that nothing is taken.
    void Add(const QueuedFile& file);
    void AllQueued() { queued = true; }
    bool Queued() const { return queued.load(); }
    std::optional<QueuedFile> Take();
    // Every queued file taken (false while the queue is still being filled).
    bool Empty() const;

    // Remote folders made or found by any connection: no other probes them again.
    bool IsKnownFolder(const QString& remotePath) const;
    void AddKnownFolder(const QString& remotePath);

    // The file a connection sends now, from its first byte until it has ended, how much of it has gone,
    // and the ones still being sent (in the connections' order): an abort leaves them partial on the
    // server. A session over one connection keeps its file here too.
    void Sending(int connection, const QString& remotePath, qint64 bytes);
    void Progressed(int connection, qint64 sentBytes);
    void Sent(int connection);
    std::vector<FileOnTheWire> FilesBeingSent() const;

    // The first of the connections to end the session claims it: true once, false for every later
    // claim (those connections end quietly, as after an abort).
    bool ClaimSessionEnd();
    bool SessionEnded() const { return ended.load(); }
    // Stops every connection: the session's token is cancelled, which interrupts them all.
    void EndAll();

    // A further connection could not be set up: the session goes on with one fewer. A server that refused
    // it for the number of connections (a 421, or a 530 at the login) allows the ones before it: the
    // session goes on with those, says so once, and starts no later one.
    void GiveUpConnection(int number, int refusalCode);
    // No further connection is to be made: the first sends every file.
    void SendAlone()
    {
        limit = 1;
        connections = 1;
    }
    // A further connection found no file left by its start: it is not made.
    void NotNeeded() { --connections; }
    // Whether connection `number` (from 1) may still be started.
    bool Allowed(int number) const { return number <= limit.load(); }

private:
    void Log(const QString& line);

    SessionRecord& record;
    SessionEvents& windows;
    CancelToken& cancel;
    SharedCount<int> connections = 1;
    std::atomic<bool> ended{false};
    std::atomic<bool> queued{false};
    std::atomic<bool> limitTold{false};
    std::atomic<int> limit{1};
    std::chrono::steady_clock::time_point firstStart;

    mutable std::mutex mutex;
    std::vector<QueuedFile> files;
    std::size_t next = 0;
    QSet<QString> knownFolders;
    std::map<int, FileOnTheWire> sending;
};
