#include "engine/ftp_reconnectable.h"

#include "engine/continue_cut_file.h"
#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"

const SessionConfig& FtpReconnectable::Config() const
{
    return client.Config();
}

std::optional<ConnectionLoss> FtpReconnectable::LossOf(const SocketError& error) const
{
    if (dynamic_cast<const ReplyBoundsError*>(&error))
        return std::nullopt;
    if (const auto* closing = dynamic_cast<const ServerClosingError*>(&error))
        return ConnectionLoss{QStringLiteral("421 ") + closing->ReplyText(), error.Message()};
    return ReconnectableConnection::LossOf(error);
}

const CancelToken& FtpReconnectable::Cancel() const
{
    return client.Cancel();
}

std::function<bool()>& FtpReconnectable::MayEndSession()
{
    return client.mayEndSession;
}

void FtpReconnectable::KeepLearnt()
{
    learnt = client.dataConnections;
}

void FtpReconnectable::GiveBackLearnt()
{
    client.dataConnections = learnt;
    client.dataConnections.acceptedType.clear();
}

FileOutcome FtpReconnectable::ContinueCut(UploadTarget& target, const CutFile& cut)
{
    return ContinueCutFile(target, client, cut);
}
