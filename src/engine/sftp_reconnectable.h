#pragma once

#include "engine/reconnectable_connection.h"

class SftpUploadTarget;
struct SessionRecord;

// An SFTP connection made again (it accepts the host key its first connection accepted): the cut file
// goes on from what the server holds of it (see SftpUploadTarget::ContinueCutFile), counted once; one
// cut before it was open for writing is uploaded as any file.
class SftpReconnectable : public ReconnectableConnection
{
public:
    SftpReconnectable(SftpUploadTarget& target, SessionRecord& record, const SessionConfig& config,
                      const CancelToken& cancel)
        : target(target)
        , record(record)
        , config(config)
        , cancel(cancel)
    {
    }

    const SessionConfig& Config() const override { return config; }
    const CancelToken& Cancel() const override { return cancel; }
    std::function<bool()>& MayEndSession() override;
    FileOutcome ContinueCut(UploadTarget& connection, const CutFile& cut) override;

private:
    SftpUploadTarget& target;
    SessionRecord& record;
    const SessionConfig& config;
    const CancelToken& cancel;
};
