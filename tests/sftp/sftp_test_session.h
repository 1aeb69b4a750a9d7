#pragma once

#include "session/cancel_token.h"
#include "session/session_config.h"
#include "session/session_events.h"
#include "session/session_record.h"
#include "session/session_requests.h"
#include "sftp/sftp_upload_target.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class OpenSshServerFixture;

// What an SFTP session shows, as the windows would be told it.
class RecordedSftpEvents : public SessionEvents
{
public:
    void SessionStarted() override { }
    void ConnectStarted() override { }
    void ConnectCountdown(int) override { }
    void LoginEnded() override { }
    void StatusChanged(const QString& text, StatusPaint) override { statuses << text; }
    void LogLine(const QString& text) override { log << text; }
    void EntryNoted(const QString&, const QString&) override { }
    void FileStarted(const FileStart&) override { }
    void FileSending(int) override { }
    void FileProgressed(const FileProgress& progress) override
    {
        lastProgress = progress.sentBytes;
        if (onProgress)
            onProgress(progress.sentBytes);
    }
    void FileEnded(const FileEnd& file) override { ends << file; }
    void ProfileChosen(const ProfileChoice& choice) override { choices << choice; }
    void SessionStopped() override { }
    void SessionSummarised(const SessionSummary&) override { }
    void SessionTornDown(const SessionTearDown& tearDown) override { errorMessage = tearDown.message; }

    QStringList statuses;
    QStringList log;
    QList<FileEnd> ends;
    QList<ProfileChoice> choices;
    QString errorMessage;
    qint64 lastProgress = 0;
    std::function<void(qint64)> onProgress;
};

// The questions answered at once, each noted.
class AnsweringSftpRequests : public SessionRequests
{
public:
    void RequestTrustCertificate(const UntrustedCertificate&, RequestReply<bool> reply) override { reply.Give(false); }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override { reply.Give({}); }
    void RequestTrustHostKey(const UnknownHostKey& hostKey, RequestReply<bool> reply) override
    {
        askedHostKeys << hostKey;
        reply.Give(trustHostKey);
    }
    void RequestKeyPassphrase(const QString& keyFile, RequestReply<QString> reply) override
    {
        askedPassphrases << keyFile;
        reply.Give(passphrase);
    }

    bool trustHostKey = true;
    QList<UnknownHostKey> askedHostKeys;
    QString passphrase;
    QStringList askedPassphrases;
};

// One SFTP target and what it works with, aimed at the server: its user, no password, no key file,
// the start directory its root.
struct SftpTestSession
{
    explicit SftpTestSession(const OpenSshServerFixture& server);

    SessionRecord record;
    SessionConfig config;
    RecordedSftpEvents events;
    AnsweringSftpRequests requests;
    CancelToken cancel;
    SftpUploadTarget target{record, config, events, requests, cancel};

    QString Log() const { return events.log.join(QLatin1Char('\n')); }
};
