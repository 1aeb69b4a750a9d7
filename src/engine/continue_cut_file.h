#pragma once

#include "engine/connection_events.h"
#include "session/upload_target.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

class FtpClient;

// The local file as an upload found it when it started: a file that is otherwise by the time the
// upload goes on after a lost connection is sent again whole.
struct LocalFileStanding
{
    qint64 size = -1; // -1: not a readable plain file
    QDateTime modified;

    bool operator==(const LocalFileStanding& other) const = default;
};
LocalFileStanding LocalFileStandingOf(const QString& localPath);

// A file whose upload the loss of a connection cut off.
struct CutFile
{
    QString localPath;
    QString remotePath;
    qint64 listedBytes = 0;
    LocalFileStanding atStart;
    ConnectionEvents::FileReached reached;
};

// Goes on with the cut file once the connection is made again, and says what became of it. In binary
// type, after the server took the file's STOR, the server is asked the remote file's size: when it
// holds the whole file and the local file is as it was, only the closing reply was lost and the file
// counts as stored. Otherwise the file is sent again whole; so is a file sent in ASCII type and one
// that changed meanwhile. The record's counts are put back to what they were before the cut upload, so
// the file counts once.
FileOutcome ContinueCutFile(UploadTarget& target, FtpClient& client, const CutFile& cut);
