#include "engine/run_session.h"

#include "engine/declined_session_text.h"
#include "engine/remote_path.h"
#include "engine/session.h"
#include "engine/session_config_source.h"
#include "engine/start_session.h"
#include "ftp/connect_countdown.h"
#include "ftp/control_channel.h"
#include "ftp/remote_directory.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/socket_error.h"
#include "ftp/tear_down_session.h"
#include "ftp/upload_file.h"
#include "ftp/upload_texts.h"
#include "platform/event_processing.h"
#include "text/digit_grouping.h"

namespace {

QString UploadedNoticeText(qint64 files, const QString& host)
{
    if (files == 1)
        return QStringLiteral("1 file uploaded to ") + host;
    return QString::number(files) + QStringLiteral(" files uploaded to ") + host;
}

// The reply is read whatever the send gave and its code is not examined. A server that closes without
// answering QUIT, or before it came, has still ended the session as asked, so a failed send or read is
// let go too.
void SayGoodbye(FtpClient& client)
{
    try {
        SendCommand(client, QStringLiteral("QUIT"));
        QString text;
        ReadReply(client, text);
    } catch (const SocketError&) {
    }
}

void CloseSession(FtpClient& client)
{
    client.Events().StatusChanged(QStringLiteral("Disconnecting From Server"), StatusPaint::AtNextFrame);
    client.CloseConnections();
    client.Events().SessionStopped();
}

// One entry of the upload list, mirrored below the start directory: a folder becomes its remote
// directory, a file is stored in its remote folder, which is made first when the probe misses it. The
// entry is used whole, as it was dropped: a name may begin or end with a blank.
//
// No command can name a folder whose name holds a line break: it gets its note and nothing is made for
// it. Its files still come to the upload, which gives each its own note, so every file is accounted for.
void ProcessEntry(FtpClient& client, const QString& localPath, qint64 listedBytes, const QString& base)
{
    if (IsFolderEntry(localPath)) {
        // A file that became a folder is not sent: its bytes leave the queued total.
        client.Record().QueuedByteTotal -= listedBytes;
        const QString folder = RemoteFolderPath(base, localPath);
        if (HoldsLineBreak(folder))
            client.NoteEntry(localPath, LineBreakNoteEnding());
        else
            EnsureRemotePath(client, folder);
        return;
    }
    const RemoteFileTarget target = RemoteFileTargetFor(base, localPath);
    if (!HoldsLineBreak(target.directory) && !RemoteDirectoryExists(client, target.directory))
        EnsureRemotePath(client, target.directory);
    UploadFile(client, localPath, target.filePath, listedBytes);
}

// The status window's summary: "Disconnecting From Server" would be overwritten before anything is
// painted, so only the text that shows goes out.
SessionSummary SummaryOf(const SessionRecord& record, const QString& host)
{
    const qint64 stored = record.UploadedFileCount;
    SessionSummary summary;
    if (stored == 1) {
        summary.minimisedCaption = QStringLiteral("1 File Was Uploaded");
        summary.statusText = QStringLiteral("1 File Was Uploaded.");
    } else {
        summary.minimisedCaption = QStringLiteral("Transfer Complete");
        summary.statusText = QString::number(stored) + QStringLiteral(" Files Were Uploaded.");
    }
    summary.currentFileText = QStringLiteral("All Files Complete");
    summary.bytesNowText = GroupedDigits(record.UploadedByteTotal) + QStringLiteral(" Bytes Total");
    summary.desktopText = UploadedNoticeText(stored, host);
    return summary;
}

} // namespace

void RunSession(Session& session, const UploadList& uploadList)
{
    // Taken once: nothing the editor or the options show later changes this session.
    session.TakeConfig(SessionConfigOf(session.StartWindows().Editor()));
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    const int started = StartSession(session, uploadList);
    if (started == kSessionNotConnected) {
        client.Log(QStringLiteral("Could Not Connect To FTP Server!"));
        TearDownSession(client,
                        QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and make "
                                       "sure you have a good network connection!"));
        return;
    }
    if (started != kSessionLoggedIn) {
        // The user has just answered the confirmation: nothing to tell them.
        TearDownSession(client, DeclinedSessionText(), EndNotice::None);
        return;
    }

    // The connect countdown ends with the login.
    StopConnectCountdown(client);
    ExchangeServerFeatures(client);
    ChangeToStartDirectory(client);

    const QString base = RemoteBase(session.Config().startDirectory);
    for (qsizetype k = 1; k <= uploadList.EntryCount(); ++k)
        ProcessEntry(client, uploadList.Entry(k), uploadList.EntryBytes(k), base);

    SayGoodbye(client);
    CloseSession(client);
    if (record.UploadedFileCount == 0) {
        TearDownSession(client, QStringLiteral("No files were transferred!"));
        return;
    }
    client.Events().SessionSummarised(SummaryOf(record, session.Config().host.trimmed()));
    ProcessPendingEvents();
}
