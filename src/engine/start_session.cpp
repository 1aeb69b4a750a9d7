#include "engine/start_session.h"

#include "engine/beside_user_interface.h"
#include "engine/file_handling_plan_line.h"
#include "engine/session.h"
#include "engine/upload_plan.h"
#include "engine/upload_prompt.h"
#include "ftp/connect_to_server.h"
#include "platform/unwind.h"

namespace {

UploadPromptFields PromptFields(const SessionConfig& config)
{
    const TransferMode mode = config.transferMode;
    // SFTP sends every file as it is, whatever the transfer mode buttons say.
    const QString transferType = config.protocol == ConnectionProtocol::Sftp
        ? SftpTransferTypeText()
        : TransferTypeText(mode == TransferMode::Binary, mode == TransferMode::ASCII, mode == TransferMode::Auto);
    return {config.description, config.host, config.portText, config.userName, transferType, config.startDirectory};
}

} // namespace

bool ConfirmSessionStart(Session& session, const UploadList& uploadList)
{
    SessionRecord& record = session.Record();
    const UploadPromptFields fields = PromptFields(session.Config());
    if (fields.hostname.isEmpty()) {
        session.Target().TearDown(
            {QStringLiteral("Please specify a server! You have not defined a server to upload to.")});
        return false;
    }

    // While the user reads the box, not after the Yes.
    const ConnectionSupportLoad loading;
    QString planText;
    // The plan of a drop of many thousand files takes a while: worked out beside the windows.
    RunBesideUserInterface([&] { planText = UploadPlanText(PlanUpload(uploadList, fields.startdir)); });
    // Only the FTP target knows what to do with files already on the server.
    const QString line = session.Config().protocol == ConnectionProtocol::Ftp
        ? FileHandlingPlanLine(session.Config().fileHandling)
        : QString();
    if (!line.isEmpty())
        planText += QStringLiteral("\r\n\r\n") + line;
    const bool confirmed = session.StartWindows().ConfirmUpload(
        UploadPrompt(record.QueuedFileCount, record.QueuedFolderCount, fields), planText);
    // An exit chosen while the box was open ends here, with nothing shown.
    ThrowIfUnwindPending();
    return confirmed;
}

LogInOutcome ConnectAndLogIn(Session& session)
{
    UploadTarget& target = session.Target();
    // The connect and the login can be aborted too: a server that is slow to answer is no reason to make
    // the user wait for the time-out.
    target.Events().SessionStarted();
    target.Log(QStringLiteral("Connecting To ") + session.Config().host + QStringLiteral("..."));
    return target.ConnectAndLogIn();
}
