#pragma once

#include "sftp/sftp_channel.h"

#include <QtGlobal>
#include <functional>

class LocalFileReader;

// How sending a file's bytes over SFTP ended.
enum class SftpSendEnd
{
    Sent, // the server acknowledged every byte
    LocalFileFailed, // the local file could not be read whole; its Error() says why
    Refused, // the server refused a write; the channel's LastStatus says why
};

// Sends the open local file's bytes to the remote file, from where the reader stands: a large window of
// the file is handed to libssh2 at once, so that several write requests are in flight, and what the
// server has acknowledged is passed on to acknowledged (the byte count so far) after every answer. A
// connection that fails raises SocketError.
SftpSendEnd SendFileBytes(SftpChannel::File& remote, LocalFileReader& local, qint64 bytes,
                          const std::function<void(qint64 acknowledged)>& acknowledged);
