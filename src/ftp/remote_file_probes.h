#pragma once

#include "ftp/remote_file_facts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class FtpClient;

// A file the session sends after the one in hand on the same connection.
struct ComingFile
{
    QString localPath;
    QString remotePath;
};

// What one connection knows of the files it will send, so that a server without folder listings is
// asked about several files in one round trip instead of one file at a time.
struct RemoteFileProbes
{
    // The files the session sends next on this connection after the one in hand, in order, at most
    // `most` of them; unset when the order is not known (files taken from a queue by several connections).
    std::function<QList<ComingFile>(int most)> comingFiles;
    // The facts of the files asked about ahead, by remote path, until each file's turn takes them.
    QHash<QString, RemoteFileFacts> ahead;
    // A burst of probes was answered out of step, or the server closed during one: the session asks
    // one command at a time from then on.
    bool oneAtATime = false;
};

// Whether the session asks about each file by SIZE and MDTM: its rule looks at files on the server and
// the server gives no folder listings.
bool ProbesFileByFile(const FtpClient& client);

// Asks the server about every path of paths, as ProbeRemoteFile would one by one: SIZE for each, then
// MDTM for each that SIZE found. Commands of one kind go out in one write, followed by NOOP, whose reply
// marks the end of the burst; the replies are read in order and matched to their commands. The log
// shows each command before its reply, as when they go one at a time. The facts go to the client's
// probes, where ProbeRemoteFile takes them. A reply that does not fit its command (one dropped, one
// doubled, a reply that is not well formed) leaves no facts and sets the session to ask one command at
// a time; so does a server that closes meanwhile, whose error is passed on.
void ProbeAhead(FtpClient& client, const QStringList& paths);
