#pragma once

#include "session/upload_target.h"

class FtpClient;

// The upload target over one FTP client: each member runs the FTP steps the session run has always run
// for it, so the dialogue with the server is the same command for command. What FTP alone chooses (the
// transfer type, active or passive data connections, encryption, the connect countdown) the steps read
// from the client's SessionConfig. The client belongs to the session and outlives the target.
class FtpUploadTarget : public UploadTarget
{
public:
    explicit FtpUploadTarget(FtpClient& client);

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
    FtpClient& client;
};
