#pragma once

#include "ftp/remote_file_facts.h"

#include <QString>

class SftpChannel;

// What the server says of the remote file, for the profile's rule on files already there: a stat, whose
// size and modification time are the facts; a path the server does not have, or a folder, is no file.
RemoteFileFacts SftpRemoteFileFacts(SftpChannel& channel, const QString& path);

// Moves the stored temporary file to its name. The server refuses a rename onto a file that exists
// (SFTP version 3, as OpenSSH speaks it, has no overwriting rename): then the file that holds the name
// is removed and the rename asked once more. True when the file has its name; otherwise noteEnding says
// that it stays under the temporary one, with the server's status.
bool SftpRenameIntoPlace(SftpChannel& channel, const QString& temporaryPath, const QString& remotePath,
                         QString& noteEnding);
