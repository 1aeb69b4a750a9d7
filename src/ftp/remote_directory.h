#pragma once

#include <QString>
#include <QStringList>

class FtpClient;

// The server's directories. Paths are texts with "/" between levels. Every CWD that succeeds changes
// the server's working directory, the probes' included, so later commands use full paths. A read that
// fails or times out raises SocketError to the caller.

// Moves into the profile's start directory (the config's `startdir` text, passed unchanged). A command
// that cannot be sent is let go silently; any reply but 250 ends the session through teardown, with a
// message that says the start directory is blank when the `startdir` box held only blanks.
void ChangeToStartDirectory(FtpClient& client);

// Probes the path with CWD, kept out of the log: the probes of a deep tree would bury the dialogue
// that matters. True for 250, and also when the command cannot be sent (the flag that keeps the log
// quiet then stays cleared); false for any other reply.
bool RemoteDirectoryExists(FtpClient& client, const QString& path);

// The levels EnsureRemotePath walks, from the top: for "/pub/a", "/pub" then "/pub/a". The text before
// the first "/" is not used, so "pub/a" is walked as "/a"; two "/" in a row give a level that ends in
// "/", probed like any other.
QStringList RemotePathLevels(const QString& path);

// Walks the levels of the path (RemotePathLevels) and creates each one that is missing, one by one.
void EnsureRemotePath(FtpClient& client, const QString& path);

// Creates the directory with MKD. A refusal whose text holds "Permission" ends the session through
// teardown; any other refusal (such as a directory that exists already) is let go, and the store into
// it shows whether it worked.
void MakeRemoteDirectory(FtpClient& client, const QString& path);

// The teardown messages of these steps.
QString BlankStartDirectoryMessage();
QString StartDirectoryRefusedMessage(const QString& startdir);
QString DirectoryPermissionDeniedMessage();
