#include "engine/start_session.h"

#include "engine/session.h"
#include "engine/upload_plan.h"
#include "engine/upload_prompt.h"
#include "ftp/connect_to_server.h"
#include "ftp/log_in.h"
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

} // namespace

bool ConfirmSessionStart(Session& session, const UploadList& uploadList)
{
    SessionRecord& record = session.Record();
    const UploadPromptFields fields = PromptFields(session.Config());
    if (fields.hostname.isEmpty()) {
        TearDownSession(session.Client(),
                        QStringLiteral("Please specify a server! You have not defined a server to upload to."));
        return false;
    }

    const bool confirmed
        = session.StartWindows().ConfirmUpload(UploadPrompt(record.QueuedFileCount, record.QueuedFolderCount, fields),
                                               UploadPlanText(PlanUpload(uploadList, fields.startdir)));
    // An exit chosen while the box was open ends here, with nothing shown.
    ThrowIfUnwindPending();
    return confirmed;
}

int ConnectAndLogIn(Session& session)
{
    FtpClient& client = session.Client();
    const SessionConfig& config = session.Config();
    // The connect and the login can be aborted too: a server that is slow to answer is no reason to make
    // the user wait for the time-out.
    client.Events().SessionStarted();
    client.Log(QStringLiteral("Connecting To ") + config.host + QStringLiteral("..."));

    if (client.Control().Busy()) {
        client.CloseConnections();
        client.Events().SessionStopped();
        client.Log(QStringLiteral("Could Not Connect To FTP Server!"));
        client.Events().LoginEnded();
        return kSessionNotConnected;
    }

    if (!ConnectToServer(client, TrimBlanks(config.host))) {
        client.Events().LoginEnded();
        return kSessionNotConnected;
    }
    client.Events().StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);
    const bool loggedIn = LogIn(client, TrimBlanks(config.userName), TrimBlanks(config.password));
    client.Events().LoginEnded();
    if (loggedIn)
        return kSessionLoggedIn;
    client.Control().Disconnect();
    return kSessionNotConnected;
}
