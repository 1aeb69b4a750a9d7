#pragma once

#include "session/session_events.h"
#include "session/session_record.h"
#include "settings/connection_options.h"

#include <QStringList>
#include <functional>
#include <vector>

// What a user would see of a session, for FTP client tests without windows: the notifications the
// client sends, written down as the status window, the log window, the error window and the desktop
// would show them. The per-block progress is written down from BlockSent (every block, before the
// poster coalesces it); the coalesced progress that reaches the windows is only counted.
class RecordingSessionEvents : public SessionEvents
{
public:
    // The profile as the main window's editor would keep what the user chose during the session; a choice
    // reaches it only while its description is the session's.
    struct KeptProfile
    {
        QString description;
        QString trustedCertificate;
        EncryptionMode encryption = EncryptionMode::None;
    };

    void SessionStarted() override;
    void ConnectStarted() override;
    void ConnectCountdown(int secondsLeft) override;
    void LoginEnded() override { Steps << QStringLiteral("LoginEnded"); }
    void StatusChanged(const QString& text, StatusPaint paint) override;
    void LogLine(const QString& text) override { log.AppendLogLine(text); }
    void EntryNoted(const QString& localPath, const QString& noteEnding) override;
    void FileStarted(const FileStart& file) override;
    void FileSending(int connection) override;
    void FileProgressed(const FileProgress& /*progress*/) override { ++progressShown; }
    void FileEnded(const FileEnd& file) override;
    void ProfileChosen(const ProfileChoice& choice) override;
    void SessionStopped() override;
    void SessionSummarised(const SessionSummary& summary) override;
    void SessionTornDown(const SessionTearDown& tearDown) override;

    // One block's progress as the upload built it.
    void BlockSent(const FileProgress& progress) override;

    // Called with each bar value as it is set: a test's hook into the block loop.
    std::function<void(qint64)> onBarValue;

    qint64 LastBarValue() const { return barValues.empty() ? 0 : barValues.back(); }
    // The `Status` texts that start with the countdown's words, in order.
    QStringList CountdownTexts() const;

    // The notifications that are steps of the windows (SessionStarted, ConnectStarted, LoginEnded,
    // SessionTornDown), in order.
    QStringList Steps;
    QString errorMessage; // the teardown's
    QStringList endNotices; // the texts of the ends the desktop would be told of
    SessionRecord log; // the session log as the log window would show it
    KeptProfile profile;

    bool minimized = false;
    bool shown = false;
    int repaints = 0;
    QStringList captions;
    QStringList statuses;
    QStringList currentFiles;
    QStringList bytesNow;
    bool abortEnabled = false;
    bool closeEnabled = true;
    bool viewLogEnabled = true;
    qint64 barMin = -1;
    qint64 barMax = -1;
    std::vector<qint64> barValues;
    int barRefreshes = 0;
    OverallProgress overall; // the last one given
    int overallUpdates = 0;
    int progressShown = 0; // progress that went past the poster

protected:
    // Every bar value goes through here; a test may keep fewer of them.
    virtual void SetBarValue(qint64 value);

private:
    QString sendingName;
};
