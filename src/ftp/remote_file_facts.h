#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <optional>

class FtpClient;

// What the server says of one remote file before it is stored: whether it is there, its size and when
// it was last changed (UTC, whole seconds), as far as the server tells.
struct RemoteFileFacts
{
    bool exists = false;
    qint64 size = -1; // -1 when not known
    std::optional<QDateTime> modified; // none when the server gives no time
};

// The files of the folders listed so far on one connection, by folder and name; a folder whose listing
// was refused holds nothing and is asked file by file; a folder the connection made holds an empty
// listing. Each connection keeps its own (no locks, and a folder is mostly sent over one connection): a
// listing is taken once per folder, before the first file of it is stored, and what the session stores
// afterwards is never looked up again.
struct RemoteListings
{
    QHash<QString, std::optional<QHash<QString, RemoteFileFacts>>> folders;
    // Folders the connection found or made, listed or not: their next files need no probe.
    QSet<QString> existing;
};

// The facts of a file of an MLSD listing: the lines' facts (type, size, modify) and names. Entries that
// are not plain files are left out. Times without a fraction; unreadable lines are left out too.
QHash<QString, RemoteFileFacts> ParseMachineListing(const QByteArray& listing);

// A "YYYYMMDDHHMMSS" time (a fraction after it is dropped) as UTC; none when it is not one.
std::optional<QDateTime> ParseServerTime(const QString& text);

// Whether ProbeRemoteFile takes its facts from folder listings: the server lists MLST in FEAT and the
// data connections are not encrypted (the listing is read as it comes).
bool ListsRemoteFolders(const FtpClient& client);

// Whether the connection knows that the folder exists: it listed it, made it or found it before. Kept
// only for a profile that asks about files already on the server; a stored profile probes every time.
bool FolderKnownToExist(const FtpClient& client, const QString& folder);
void NoteFolderExists(FtpClient& client, const QString& folder);

// The folder of a remote path: what comes before its last slash; "/" for a file at the top.
QString RemoteFolderOf(const QString& remotePath);

// Asks the server about the remote file: from its folder's MLSD listing when the server lists MLST in
// FEAT and the data connections are not encrypted (one listing per folder, kept in the client's
// listings), otherwise from what was asked ahead (ProbeAhead; taken once) or by SIZE and, when SIZE
// finds it, MDTM. Every command is logged as always.
RemoteFileFacts ProbeRemoteFile(FtpClient& client, const QString& remotePath);
