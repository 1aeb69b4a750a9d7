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

// Goes on with the cut file once the connection is made again, and says what became of it. A file cut
// after the server took its data is put in its type and, in binary type and as it was locally, the
// server is asked the size of what it holds under the name the upload stored it under (the temporary
// one with temporary names). All of it: only the closing reply was lost, and the file counts as stored
// (renamed and its time kept as the profile says). Less: the rest goes from there (StoreFrom: REST,
// else APPE, else the whole file). Otherwise the file goes again whole under that name; so does a file
// sent in ASCII type and one that changed meanwhile. The profile's rule for files found on the server
// has no say: the file there is this upload's. The file counts once, the bar goes on from the bytes the
// server holds. A file cut before its data was taken is uploaded as any file, its counts put back first.
FileOutcome ContinueCutFile(UploadTarget& target, FtpClient& client, const CutFile& cut);
