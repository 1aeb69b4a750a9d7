#pragma once

#include "session/cancel_token.h"
#include "session/session_config.h"
#include "session/session_events.h"
#include "session/session_record.h"
#include "session/session_requests.h"
#include "session/upload_target.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class SftpChannel;
class SshConnection;

// The upload target over SFTP: one SSH connection (libssh2, driven without blocking from the session's
// thread), its host key checked against the user's known hosts and the profile's trusted key, a log-in
// by agent, key file or password, and the files written with several requests in flight. It reads only
// its SessionConfig; what the user is to see goes out through Events(), what the user is to decide as
// requests. The record, config, sink, requests and token belong to the session and outlive the target.
//
// What FTP alone chooses (the transfer type, data connections, encryption) means nothing here: the
// files go unchanged.
class SftpUploadTarget : public UploadTarget
{
public:
    SftpUploadTarget(SessionRecord& record, const SessionConfig& config, SessionEvents& events,
                     SessionRequests& requests, const CancelToken& cancel);
    ~SftpUploadTarget() override;

    ProgressPoster& Events() override { return events; }
    void Log(const QString& text) override;
    void NoteEntry(const QString& localPath, const QString& noteEnding) override;

    LogInOutcome ConnectAndLogIn() override;
    void PrepareSession() override;

    QString UnusableNameNote(const QString& remotePath) const override;
    bool FolderExists(const QString& remotePath) override;
    void EnsureFolder(const QString& remotePath) override;

    FileOutcome UploadFile(const QString& localPath, const QString& remotePath, qint64 listedBytes) override;
    std::optional<qint64> RemoteSize(const QString& remotePath) override;

    void LogOff() override;
    void Close() override;
    void TearDown(const SessionTearDown& tearDown) override;

    // The mark of this connection in the log ("[2] ") when the session sends over several.
    void SetLogMark(const QString& mark) { logMark = mark; }
    // Asked by a teardown whether it may end the session (see FtpClient::mayEndSession). Unset: always.
    std::function<bool()> mayEndSession;
    // From any thread: ends what the connection waits for now and later.
    void Interrupt();
    // The fingerprint of the host key this connection accepted (known, trusted or trusted now); empty
    // before.
    const QString& AcceptedHostKey() const { return acceptedHostKey; }
    // The SFTP requests of the logged-in connection, for the steps beyond storing a file.
    SftpChannel* Channel() const { return channel.get(); }

private:
    // Accepts the server's host key, known, trusted or trusted now by the user; a key that differs from
    // the one known or trusted, or one the user does not trust, ends the session through teardown.
    void CheckHostKey(const QString& host, int port);
    void EndFile(const QString& localPath, bool stored, const QString& noteEnding = QString());
    void MakeFolder(const QString& remotePath);
    // A teardown with the message: never returns.
    [[noreturn]] void EndSession(const QString& message);

    SessionRecord& record;
    const SessionConfig& config;
    ProgressPoster events;
    SessionRequests& requests;
    const CancelToken& cancel;
    QString logMark;
    QString acceptedHostKey;
    // Interrupt() reaches the connection from other threads.
    std::mutex connectionGuard;
    bool interrupted = false;
    std::unique_ptr<SshConnection> connection;
    std::unique_ptr<SftpChannel> channel;
};
