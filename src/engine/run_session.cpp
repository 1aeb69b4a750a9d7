#include "engine/run_session.h"

#include "engine/start_session.h"
#include "ftp/control_channel.h"
#include "ftp/ftp_sockets.h"
#include "ftp/profile_editor_view.h"
#include "ftp/remote_directory.h"
#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "ftp/socket_error.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"

namespace {

QString StartDirectoryText()
{
    const ProfileEditorView* editor = CurrentProfileEditor();
    return editor ? editor->startdir() : QString();
}

// The reply is read whatever the send gave and its code is not examined. A server that closes without
// answering QUIT has still ended the session as asked, so a failed read is let go too.
void SayGoodbye()
{
    SendCommand(QStringLiteral("QUIT"));
    try {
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

} // namespace

void RunSession(const UploadList& /*uploadList*/)
{
    const int started = StartSession(SessionState.QueuedFileCount);
    if (started == kSessionNotConnected) {
        AppendLogLine(QStringLiteral("Could Not Connect To FTP Server!"));
        TearDownSession(QStringLiteral("Connection was not successful!\r\n\r\nCheck your server profile setup and make "
                                       "sure you have a good network connection!"));
        return;
    }
    if (started != kSessionLoggedIn) {
        TearDownSession(QStringLiteral("You chose not to transfer any files."));
        return;
    }

    // The connect countdown ends with the login.
    Socket1().SetTimerInterval(0);
    ChangeToStartDirectory(StartDirectoryText());

    // TEMPORARY STEP: the entries of the upload list are skipped. The upload adds their processing
    // here: each local path mapped below the start directory, EnsureRemotePath for a folder, and for a
    // file RemoteDirectoryExists/EnsureRemotePath on its folder and UploadFile.

    SayGoodbye();
    CloseSession();
    // No entry is processed yet, so no file was stored; the summary comes with the upload.
    TearDownSession(QStringLiteral("No files were transferred!"));
}
