#pragma once

#include "engine/connection_events.h"
#include "engine/connection_group.h"
#include "engine/drop_loop_windows.h"
#include "ftp/ftp_client.h"
#include "ftp/ftp_upload_target.h"
#include "session/cancel_token.h"
#include "session/session_config.h"
#include "session/session_handle.h"
#include "session/session_record.h"
#include "sftp/sftp_upload_target.h"

#include <atomic>
#include <memory>

// One drop's session: the config it works with, the record it counts and logs into, the FTP client that
// holds the connections, and the upload target over it (or, for a profile on SFTP, the SFTP target),
// through which alone the engine speaks to the server. The drop loop makes one for each drop it takes and keeps the
// last one until the next drop. It sends what it shows to the events sink and asks through the requests interface, both
// the windows' and outliving it; its own token cancels what it waits on.
//
// Its transfer runs on a worker thread of its own (RunTransferOnWorker). While it does, the windows'
// calls (SessionHandle, on the user-interface thread) touch nothing of the worker's: they cancel the
// token, whose callback sets the session's abandon flag and interrupts both connections, so the
// worker's wait ends at once and its flow unwinds. Once the worker has ended, they act on the
// connections directly, as before.
//
// A session that sends over several connections at once makes the further ones on threads of their own
// (SendOverSeveralConnections); what they share is the session's ConnectionGroup, and its token
// interrupts them all.
class Session : public SessionHandle
{
public:
    Session(SessionEvents& events, SessionRequests& requests, SessionStartWindows& start);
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
    // The target of the config's protocol: the FTP client's, or SFTP's (made with the config).
    UploadTarget& Target() { return sftpTarget ? static_cast<UploadTarget&>(*sftpTarget) : target; }
    SftpUploadTarget* SftpTarget() { return sftpTarget.get(); }
    CancelToken& Cancel() { return cancel; }
    // What the session's start reads and asks on the user-interface thread (StartSession, RunSession).
    SessionStartWindows& StartWindows() { return start; }
    // The windows' sink and requests, which every connection of the session sends to.
    SessionEvents& Windows() { return events; }
    SessionRequests& Requests() { return requests; }
    // What the first connection sends on to the windows, and what the connections share.
    ConnectionEvents& FirstConnectionEvents() { return firstEvents; }
    ConnectionGroup& Group() { return group; }

    // Set when the token is cancelled; the worker's waits unwind on it (ThreadAbandonFlag).
    const std::atomic<bool>& AbandonFlag() const { return abandoned; }
    // Whether the transfer runs on its worker thread; set and read on the user-interface thread only.
    void SetTransferRunning(bool running) { transferRunning = running; }
    bool TransferRunning() const { return transferRunning; }

    void AbortConnections() override;
    void ShutDownConnections() override;
    void CloseConnections() override;
    QStringList FilesLeftPartial() const override;
    const SessionConfig* TakenConfig() const override { return configTaken ? &config : nullptr; }

private:
    SessionEvents& events;
    SessionRequests& requests;
    SessionStartWindows& start;
    SessionConfig config;
    bool configTaken = false;
    SessionRecord record;
    CancelToken cancel;
    std::atomic<bool> abandoned{false};
    bool transferRunning = false;
    ConnectionEvents firstEvents;
    ConnectionGroup group;
    FtpClient client;
    FtpUploadTarget target;
    std::unique_ptr<SftpUploadTarget> sftpTarget;
    // Last, so that it is gone before what its callback touches.
    CancelToken::Registration interruptOnCancel;
};
