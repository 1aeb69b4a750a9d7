#include "engine/run_session.h"

#include "engine/declined_session_text.h"
#include "engine/remote_path.h"
#include "engine/start_session.h"
#include "ftp/connect_countdown.h"
#include "ftp/control_channel.h"
#include "ftp/remote_directory.h"
#include "ftp/server_feature_exchange.h"
#include "ftp/session_profile.h"
#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"
#include "ftp/socket_error.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "ftp/upload_file.h"
#include "ftp/upload_texts.h"
#include "platform/event_processing.h"
#include "text/digit_grouping.h"

namespace {

QString HostText()
{
    const ProfileEditorView* editor = SessionProfile();
    return editor ? editor->hostname().trimmed() : QString();
}

QString UploadedNoticeText(qint64 files, const QString& host)
{
    if (files == 1)
        return QStringLiteral("1 file uploaded to ") + host;
    return QString::number(files) + QStringLiteral(" files uploaded to ") + host;
}

QString StartDirectoryText()
{
    const ProfileEditorView* editor = SessionProfile();
    return editor ? editor->startdir() : QString();
}

// The reply is read whatever the send gave and its code is not examined. A server that closes without
// answering QUIT, or before it came, has still ended the session as asked, so a failed send or read is
// let go too.
void SayGoodbye()
{
    try {
        SendCommand(QStringLiteral("QUIT"));
        QString text;
        ReadReply(text);
    } catch (const SocketError&) {
    }
}

void CloseSession()
{
    SetStatusText(QStringLiteral("Disconnecting From Server"));
    DisconnectSessionSockets();
    if (StatusView* status = CurrentStatusView()) {
        status->SetAbortEnabled(false);
        status->SetCloseEnabled(true);
        status->SetViewLogEnabled(true);
    }
}

// One entry of the upload list, mirrored below the start directory: a folder becomes its remote
// directory, a file is stored in its remote folder, which is made first when the probe misses it. The
// entry is used whole, as it was dropped: a name may begin or end with a blank.
//
// No command can name a folder whose name holds a line break: it gets its note and nothing is made for
// it. Its files still come to the upload, which gives each its own note, so every file is accounted for.
void ProcessEntry(const QString& localPath, qint64 listedBytes, const QString& base)
{
    if (IsFolderEntry(localPath)) {
        // A file that became a folder is not sent: its bytes leave the queued total.
        SessionState.QueuedByteTotal -= listedBytes;
        const QString folder = RemoteFolderPath(base, localPath);
        if (HoldsLineBreak(folder))
            AppendFileNote(localPath, LineBreakNoteEnding());
        else
            EnsureRemotePath(folder);
        return;
    }
    const RemoteFileTarget target = RemoteFileTargetFor(base, localPath);
    if (!HoldsLineBreak(target.directory) && !RemoteDirectoryExists(target.directory))
        EnsureRemotePath(target.directory);
    UploadFile(localPath, target.filePath, listedBytes);
}

void ShowSummary()
{
    StatusView* status = CurrentStatusView();
    if (!status)
        return;
    const qint64 stored = SessionState.UploadedFileCount;
    status->SetStatus(QStringLiteral("Disconnecting From Server"));
    if (stored == 1) {
        if (status->IsMinimized())
            status->SetCaption(QStringLiteral("1 File Was Uploaded"));
        status->SetStatus(QStringLiteral("1 File Was Uploaded."));
    } else {
        if (status->IsMinimized())
            status->SetCaption(QStringLiteral("Transfer Complete"));
        status->SetStatus(QString::number(stored) + QStringLiteral(" Files Were Uploaded."));
    }
    status->SetCurrentFile(QStringLiteral("All Files Complete"));
    status->SetBytesNow(GroupedDigits(SessionState.UploadedByteTotal) + QStringLiteral(" Bytes Total"));
}

} // namespace

void RunSession(const UploadList& uploadList)
{
    // Taken once: nothing the editor or the options show later changes this session.
    const SessionSnapshot snapshot;
    const int started = StartSession(SessionState.QueuedFileCount, uploadList);
    if (started == kSessionNotConnected) {
        AppendLogLine(QStringLiteral("Could Not Connect To FTP Server!"));
        TearDownSession(QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and make "
                                       "sure you have a good network connection!"));
        return;
    }
    if (started != kSessionLoggedIn) {
        // The user has just answered the confirmation: nothing to tell them.
        TearDownSession(DeclinedSessionText(), EndNotice::None);
        return;
    }

    // The connect countdown ends with the login.
    StopConnectCountdown();
    ExchangeServerFeatures();
    ChangeToStartDirectory(StartDirectoryText());

    const QString base = RemoteBase(StartDirectoryText());
    for (qsizetype k = 1; k <= uploadList.EntryCount(); ++k)
        ProcessEntry(uploadList.Entry(k), uploadList.EntryBytes(k), base);

    SayGoodbye();
    CloseSession();
    if (SessionState.UploadedFileCount == 0) {
        TearDownSession(QStringLiteral("No files were transferred!"));
        return;
    }
    ShowSummary();
    if (SessionWindows* windows = CurrentSessionWindows())
        windows->NotifySessionEnded(UploadedNoticeText(SessionState.UploadedFileCount, HostText()));
    ProcessPendingEvents();
}
