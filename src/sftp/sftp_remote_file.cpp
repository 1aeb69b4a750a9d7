#include "sftp/sftp_remote_file.h"

#include "ftp/remote_file_texts.h"
#include "ftp/upload_texts.h"
#include "sftp/sftp_channel.h"

#include <optional>

RemoteFileFacts SftpRemoteFileFacts(SftpChannel& channel, const QString& path)
{
    RemoteFileFacts facts;
    const std::optional<SftpChannel::Facts> held = channel.Stat(path);
    if (!held || held->folder)
        return facts;
    facts.exists = true;
    facts.size = held->bytes;
    if (held->modifiedSeconds >= 0)
        facts.modified = QDateTime::fromSecsSinceEpoch(held->modifiedSeconds, Qt::UTC);
    return facts;
}

bool SftpRenameIntoPlace(SftpChannel& channel, const QString& temporaryPath, const QString& remotePath,
                         QString& noteEnding)
{
    if (channel.Rename(temporaryPath, remotePath))
        return true;
    if (SftpRemoteFileFacts(channel, remotePath).exists && channel.Remove(remotePath)
        && channel.Rename(temporaryPath, remotePath))
        return true;
    noteEnding = NotRenamedNoteEnding(RemoteFileName(temporaryPath), static_cast<int>(channel.LastStatus()),
                                      channel.LastStatusText());
    return false;
}
