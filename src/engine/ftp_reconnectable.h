#pragma once

#include "engine/reconnectable_connection.h"
#include "ftp/data_connection_session.h"

class FtpClient;

// An FTP connection made again: what the session learnt of its data connections holds for the new one
// (the type the server is in does not), and the cut file goes on as ContinueCutFile says.
class FtpReconnectable : public ReconnectableConnection
{
public:
    explicit FtpReconnectable(FtpClient& client)
        : client(client)
    {
    }

    const SessionConfig& Config() const override;
    // A 421 is a loss in the server's words; a reply out of bounds is none.
    std::optional<ConnectionLoss> LossOf(const SocketError& error) const override;
    const CancelToken& Cancel() const override;
    std::function<bool()>& MayEndSession() override;
    void KeepLearnt() override;
    void GiveBackLearnt() override;
    FileOutcome ContinueCut(UploadTarget& target, const CutFile& cut) override;

private:
    FtpClient& client;
    DataConnectionSessionRecord learnt;
};
