#include "engine/start_session.h"

#include "engine/upload_plan.h"
#include "engine/upload_prompt.h"
#include "ftp/connect_to_server.h"
#include "ftp/ftp_sockets.h"
#include "ftp/log_in.h"
#include "ftp/session_profile.h"
#include "ftp/session_sockets.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "platform/unwind.h"
#include "text/trim_blanks.h"

namespace {

struct EditorTexts
{
    UploadPromptFields prompt;
    QString password;
};

EditorTexts ReadEditor()
{
    EditorTexts texts;
    if (const ProfileEditorView* editor = SessionProfile()) {
        texts.prompt = {editor->server_list(),
                        editor->hostname(),
                        editor->port(),
                        editor->UserName(),
                        TransferTypeText(editor->BinaryMode(), editor->ASCIIMode(), editor->AutoMode()),
                        editor->startdir()};
        texts.password = editor->password();
    }
    return texts;
}

void SetBusyPointer(SessionWindows* windows, bool busy)
{
    if (windows)
        windows->SetMainWindowBusyPointer(busy);
}

void EnterTransferMode(SessionWindows* windows)
{
    if (windows) {
        windows->SetMainWindowBusyPointer(true);
        windows->MinimiseMainWindow();
        windows->ShowStatusWindow();
    }
    if (StatusView* status = CurrentStatusView()) {
        status->SetBarMin(0);
        status->SetBarValue(1);
        // The connect and the login can be aborted too: a server that is slow to answer is no reason
        // to make the user wait for the time-out.
        status->SetAbortEnabled(true);
        status->SetCloseEnabled(false);
        status->SetViewLogEnabled(false);
    }
    if (windows) {
        windows->SetMainWindowEnabled(false);
        windows->FocusStatusWindow();
    }
}

} // namespace

int StartSession(qint64 queuedFileCount, const UploadList& uploadList)
{
    const EditorTexts editor = ReadEditor();
    const UploadPromptFields& fields = editor.prompt;
    if (fields.hostname.isEmpty()) {
        TearDownSession(QStringLiteral("Please specify a server! You have not defined a server to upload to."));
        return kSessionDeclined;
    }

    SessionWindows* windows = CurrentSessionWindows();
    const bool confirmed = windows
        && windows->ConfirmUpload(UploadPrompt(queuedFileCount, SessionState.QueuedFolderCount, fields),
                                  UploadPlanText(PlanUpload(uploadList, fields.startdir)));
    // An exit chosen while the box was open ends here, with nothing shown.
    ThrowIfUnwindPending();
    if (!confirmed)
        return kSessionDeclined;

    EnterTransferMode(windows);
    AppendLogLine(QStringLiteral("Connecting To ") + fields.hostname + QStringLiteral("..."));

    if (Socket1().Busy()) {
        DisconnectSessionSockets();
        if (StatusView* status = CurrentStatusView()) {
            status->SetAbortEnabled(false);
            status->SetCloseEnabled(true);
            status->SetViewLogEnabled(true);
        }
        AppendLogLine(QStringLiteral("Could Not Connect To FTP Server!"));
        SetBusyPointer(windows, false);
        return kSessionNotConnected;
    }

    if (!ConnectToServer(TrimBlanks(fields.hostname))) {
        SetBusyPointer(windows, false);
        return kSessionNotConnected;
    }
    SetStatusText(QStringLiteral("Logging In To Server"));
    const bool loggedIn = LogIn(TrimBlanks(fields.userName), TrimBlanks(editor.password));
    SetBusyPointer(windows, false);
    if (loggedIn)
        return kSessionLoggedIn;
    Socket1().Disconnect();
    return kSessionNotConnected;
}
