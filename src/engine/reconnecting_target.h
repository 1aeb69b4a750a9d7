#pragma once

#include "session/upload_target.h"

#include <functional>

class ConnectionEvents;
class FtpClient;
class SocketError;

// One connection of a session seen through the engine's eyes, made again when it is lost. Without the
// profile's Reconnect every member is the connection's own, as it ever was. With it, a member that loses
// the connection in mid-session (a failed or timed-out read or send on the control or data connection,
// a 421) closes it, logs and shows "Connection lost (<reason>). Reconnecting (k of 3)...", waits 1, 2 and
// then 4 pause units, connects and logs in again with what the session settled (no question is asked
// twice), prepares the session as after the first login, and goes on: a folder's probe or making is
// asked again, a file goes on as ContinueCutFile says. A member gets three attempts in all; after the
// third failure the session ends with the message the first loss would have ended it with. Refusals
// end or skip as ever; an abort ends the pause at once; nothing is tried again once the session is
// cancelled. A 421 or a refused login while connecting again counts as a failed attempt: the server may
// still count the lost connection.
class ReconnectingTarget : public UploadTarget
{
public:
    // settle is called once the first login has prepared the session: from then on the connection's
    // config must log in as the first did, with nothing left to ask.
    ReconnectingTarget(UploadTarget& connection, FtpClient& client, ConnectionEvents& events,
                       std::function<void()> settle);

    ProgressPoster& Events() override;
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

private:
    struct Loss
    {
        QString reason; // the system's or the server's words
        QString message; // what the session would have ended with
    };
    static Loss LossOf(const SocketError& error);
    bool Enabled() const;

    // Runs the step until it returns without losing the connection, connecting again after each loss.
    template <typename Step> auto Run(Step step) -> decltype(step());
    // Connects again after the loss; ends the session when the attempts are used up.
    void ConnectAgain(const Loss& loss);
    bool AttemptConnect();
    void Pause(int pauseMs);

    UploadTarget& connection;
    FtpClient& client;
    ConnectionEvents& events;
    std::function<void()> settle;
    // Attempts used since the last member that went through without a loss.
    int attempts = 0;
};
