#pragma once

#include "session/upload_target.h"

#include <QString>
#include <functional>
#include <optional>

class CancelToken;
class SocketError;
struct CutFile;
struct SessionConfig;

// A connection lost: the system's or the server's words, and what the session would have ended with.
struct ConnectionLoss
{
    QString reason;
    QString message;
};

// What ReconnectingTarget needs of a connection's protocol side, beside its UploadTarget: the config it
// connects with, the session's token, who may end the session, what it learnt of the server, and how a
// cut file goes on once it is connected again.
class ReconnectableConnection
{
public:
    virtual ~ReconnectableConnection() = default;

    virtual const SessionConfig& Config() const = 0;
    // What the failure says of the loss; none when the server is there and talking, so that it is no
    // loss.
    virtual std::optional<ConnectionLoss> LossOf(const SocketError& error) const;
    virtual const CancelToken& Cancel() const = 0;
    // Asked by a teardown whether it may end the session; kept quiet while the connection is made again.
    virtual std::function<bool()>& MayEndSession() = 0;
    // What the connection learnt of the server, taken before it is made again and given back after.
    virtual void KeepLearnt() { }
    virtual void GiveBackLearnt() { }
    // Goes on with the file the loss cut off, over the target connected again.
    virtual FileOutcome ContinueCut(UploadTarget& target, const CutFile& cut) = 0;
};
