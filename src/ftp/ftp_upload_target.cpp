#include "ftp/ftp_upload_target.h"

#include "ftp/connect_countdown.h"
#include "ftp/connect_to_server.h"
#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/log_in.h"
#include "ftp/remote_directory.h"
#include "ftp/remote_file_facts.h"
#include "ftp/reply_class.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/socket_error.h"
#include "ftp/tear_down_session.h"
#include "ftp/upload_file.h"
#include "ftp/upload_texts.h"
#include "ftp/verify_upload.h"
#include "text/trim_blanks.h"

namespace {

LogInOutcome NotConnected(const QString& reason = QString())
{
    return {LogInOutcome::Result::NotConnected, QStringLiteral("Could Not Connect To FTP Server!"), reason};
}

} // namespace

FtpUploadTarget::FtpUploadTarget(FtpClient& client)
    : client(client)
{
}

ProgressPoster& FtpUploadTarget::Events()
{
    return client.Events();
}

void FtpUploadTarget::Log(const QString& text)
{
    client.Log(text);
}

void FtpUploadTarget::NoteEntry(const QString& localPath, const QString& noteEnding)
{
    client.NoteEntry(localPath, noteEnding);
}

LogInOutcome FtpUploadTarget::ConnectAndLogIn()
{
    const SessionConfig& config = client.Config();
    if (client.Control().Busy()) {
        client.CloseConnections();
        client.Events().SessionStopped();
        client.Log(NotConnected().notConnectedLogLine);
        client.Events().LoginEnded();
        return NotConnected();
    }
    if (!ConnectToServer(client, TrimBlanks(config.host))) {
        client.Events().LoginEnded();
        return NotConnected(client.connectFailure);
    }
    client.Events().StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);
    const bool loggedIn = LogIn(client, TrimBlanks(config.userName), TrimBlanks(config.password));
    client.Events().LoginEnded();
    if (loggedIn)
        return {LogInOutcome::Result::LoggedIn, QString(), QString()};
    // The login could not be sent: a closed connection says why; a command the client would not send
    // has said so in the log.
    const QString reason = client.Control().Active() ? QString() : client.Control().LastError();
    client.Control().Disconnect();
    return NotConnected(reason);
}

void FtpUploadTarget::PrepareSession()
{
    StopConnectCountdown(client);
    ExchangeServerFeatures(client);
    ChangeToStartDirectory(client);
}

QString FtpUploadTarget::UnusableNameNote(const QString& remotePath) const
{
    return HoldsLineBreak(remotePath) ? LineBreakNoteEnding() : QString();
}

bool FtpUploadTarget::FolderExists(const QString& remotePath)
{
    // A folder the connection listed, made or found before is there: a profile that asks about files
    // already on the server probes it once, so that a folder of files found the same costs nearly nothing.
    if (FolderKnownToExist(client, remotePath))
        return true;
    const bool exists = RemoteDirectoryExists(client, remotePath);
    if (exists)
        NoteFolderExists(client, remotePath);
    return exists;
}

void FtpUploadTarget::EnsureFolder(const QString& remotePath)
{
    EnsureRemotePath(client, remotePath);
}

// The FTP upload says true for a stored file and for an empty one alike, and some refusals end a file
// without a note: what the windows were told of the file's end is what it became.
FileOutcome FtpUploadTarget::UploadFile(const QString& localPath, const QString& remotePath, qint64 listedBytes)
{
    client.lastFileEnd = FileEnd();
    ::UploadFile(client, localPath, remotePath, listedBytes);
    const FileEnd& end = client.lastFileEnd;
    const bool ended = end.localPath == localPath;
    if (ended && end.stored)
        return {FileOutcome::Result::Stored, end.noteEnding};
    const QString note = ended ? end.noteEnding : QString();
    if (client.Cancel().IsCancelled())
        return {FileOutcome::Result::SessionEnded, note};
    return {FileOutcome::Result::Skipped, note};
}

std::optional<qint64> FtpUploadTarget::RemoteSize(const QString& remotePath)
{
    if (!SendCommand(client, QStringLiteral("SIZE ") + remotePath))
        return std::nullopt;
    QString replyText;
    if (ReadReply(client, replyText) != kFileStatus)
        return std::nullopt;
    const qint64 bytes = SizeReplyBytes(replyText);
    if (bytes < 0)
        return std::nullopt;
    return bytes;
}

// The reply is read whatever the send gave and its code is not examined. A server that closes without
// answering QUIT, or before it came, has still ended the session as asked, so a failed send or read is
// let go too.
void FtpUploadTarget::LogOff()
{
    try {
        SendCommand(client, QStringLiteral("QUIT"));
        QString text;
        ReadReply(client, text);
    } catch (const SocketError&) {
    }
}

void FtpUploadTarget::Close()
{
    client.CloseConnections();
}

void FtpUploadTarget::TearDown(const SessionTearDown& tearDown)
{
    TearDownSession(client, tearDown);
}
