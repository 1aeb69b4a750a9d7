#include "engine/start_session.h"

#include "engine/session.h"
#include "engine/upload_plan.h"
#include "engine/upload_prompt.h"
#include "ftp/connect_to_server.h"
#include "ftp/log_in.h"
#include "ftp/session_windows.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "platform/unwind.h"
#include "text/trim_blanks.h"

namespace {

UploadPromptFields PromptFields(const SessionConfig& config)
{
    const TransferMode mode = config.transferMode;
    return {config.description,
            config.host,
            config.portText,
            config.userName,
            TransferTypeText(mode == TransferMode::Binary, mode == TransferMode::ASCII, mode == TransferMode::Auto),
            config.startDirectory};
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

int StartSession(Session& session, const UploadList& uploadList)
{
    FtpClient& client = session.Client();
    SessionRecord& record = session.Record();
    const UploadPromptFields fields = PromptFields(session.Config());
    if (fields.hostname.isEmpty()) {
        TearDownSession(client, QStringLiteral("Please specify a server! You have not defined a server to upload to."));
        return kSessionDeclined;
    }

    SessionWindows* windows = CurrentSessionWindows();
    const bool confirmed = windows
        && windows->ConfirmUpload(UploadPrompt(record.QueuedFileCount, record.QueuedFolderCount, fields),
                                  UploadPlanText(PlanUpload(uploadList, fields.startdir)));
    // An exit chosen while the box was open ends here, with nothing shown.
    ThrowIfUnwindPending();
    if (!confirmed)
        return kSessionDeclined;

    EnterTransferMode(windows);
    record.AppendLogLine(QStringLiteral("Connecting To ") + fields.hostname + QStringLiteral("..."));

    if (client.Control().Busy()) {
        client.CloseConnections();
        if (StatusView* status = CurrentStatusView()) {
            status->SetAbortEnabled(false);
            status->SetCloseEnabled(true);
            status->SetViewLogEnabled(true);
        }
        record.AppendLogLine(QStringLiteral("Could Not Connect To FTP Server!"));
        SetBusyPointer(windows, false);
        return kSessionNotConnected;
    }

    if (!ConnectToServer(client, TrimBlanks(fields.hostname))) {
        SetBusyPointer(windows, false);
        return kSessionNotConnected;
    }
    SetStatusText(QStringLiteral("Logging In To Server"));
    const bool loggedIn = LogIn(client, TrimBlanks(fields.userName), TrimBlanks(session.Config().password));
    SetBusyPointer(windows, false);
    if (loggedIn)
        return kSessionLoggedIn;
    client.Control().Disconnect();
    return kSessionNotConnected;
}
