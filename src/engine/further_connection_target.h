#pragma once

#include "session/session_config.h"

#include <QString>
#include <functional>
#include <memory>

class ConnectionEvents;
class Session;
class UploadTarget;

// The upload target of one further connection, of the session's protocol (FTP's client and target, or
// SFTP's target), with the few things the engine sets on it beside the interface.
class FurtherConnectionTarget
{
public:
    virtual ~FurtherConnectionTarget() = default;
    virtual UploadTarget& Target() = 0;
    // From any thread: ends what the connection waits for.
    virtual void Interrupt() = 0;
    // Once it is set up and about to take files from the queue.
    virtual void SetUp() { }
    // The code of the server's last reply, which tells a connection limit apart (FTP's 421); 0 when the
    // protocol has none.
    virtual int LastReplyCode() const { return 0; }
};

// Made on the connection's own thread: the log lines carry the mark, and a teardown ends the session
// only when mayEndSession says so.
std::unique_ptr<FurtherConnectionTarget> MakeFurtherConnectionTarget(Session& session, const SessionConfig& config,
                                                                     ConnectionEvents& events, const QString& logMark,
                                                                     std::function<bool()> mayEndSession);
