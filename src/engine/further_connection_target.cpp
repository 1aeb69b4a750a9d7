#include "engine/further_connection_target.h"

#include "engine/connection_events.h"
#include "engine/reconnecting_target.h"
#include "engine/session.h"
#include "ftp/ftp_client.h"
#include "ftp/ftp_upload_target.h"
#include "sftp/sftp_upload_target.h"

namespace {

class FurtherFtpConnection : public FurtherConnectionTarget
{
public:
    FurtherFtpConnection(Session& session, const SessionConfig& config, ConnectionEvents& events,
                         const QString& logMark, std::function<bool()> mayEndSession)
        : client(session.Record(), config, events, session.Requests(), session.Cancel())
        , connection(client)
        // Its config is settled already (FurtherConnectionPlan).
        , target(connection, client, events, nullptr)
    {
        client.BecomeFurtherConnection();
        client.SetLogMark(logMark);
        client.mayEndSession = std::move(mayEndSession);
    }

    UploadTarget& Target() override { return target; }
    void Interrupt() override { client.InterruptConnections(); }
    void SetUp() override { client.dataConnections.typeOnlyOnChange = true; }
    int LastReplyCode() const override { return client.lastReplyCode; }

private:
    FtpClient client;
    FtpUploadTarget connection;
    ReconnectingTarget target;
};

class FurtherSftpConnection : public FurtherConnectionTarget
{
public:
    FurtherSftpConnection(Session& session, const SessionConfig& config, ConnectionEvents& events,
                          const QString& logMark, std::function<bool()> mayEndSession)
        : target(session.Record(), config, events, session.Requests(), session.Cancel())
    {
        target.SetLogMark(logMark);
        target.mayEndSession = std::move(mayEndSession);
    }

    UploadTarget& Target() override { return target; }
    void Interrupt() override { target.Interrupt(); }

private:
    SftpUploadTarget target;
};

} // namespace

std::unique_ptr<FurtherConnectionTarget> MakeFurtherConnectionTarget(Session& session, const SessionConfig& config,
                                                                     ConnectionEvents& events, const QString& logMark,
                                                                     std::function<bool()> mayEndSession)
{
    if (config.protocol == ConnectionProtocol::Sftp)
        return std::make_unique<FurtherSftpConnection>(session, config, events, logMark, std::move(mayEndSession));
    return std::make_unique<FurtherFtpConnection>(session, config, events, logMark, std::move(mayEndSession));
}
