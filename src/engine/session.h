#pragma once

#include "ftp/ftp_client.h"
#include "session/session_config.h"
#include "session/session_handle.h"
#include "session/session_record.h"

// One drop's session: the config it works with, the record it counts and logs into, and the FTP client
// that speaks to the server. The drop loop makes one for each drop it takes and keeps the last one
// until the next drop, so that the windows can still show its log after it has ended.
class Session : public SessionHandle
{
public:
    Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The config is taken once, as the session starts (RunSession's first step): after the drop's
    // folders are listed, so that what the editor shows by then is what the session works with. It is
    // only read from then on.
    void TakeConfig(const SessionConfig& taken);
    const SessionConfig& Config() const { return config; }
    SessionRecord& Record() { return record; }
    const SessionRecord& Record() const { return record; }
    FtpClient& Client() { return client; }
    const FtpClient& Client() const { return client; }

    void AbortConnections() override;
    void ShutDownConnections() override;
    void CloseConnections() override;
    const QString& LogText() const override;

private:
    SessionConfig config;
    SessionRecord record;
    FtpClient client{record, config};
};
