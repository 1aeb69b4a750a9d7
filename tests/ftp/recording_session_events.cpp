#include "recording_session_events.h"

#include "ftp/connect_countdown.h"
#include "ftp/upload_texts.h"

void RecordingSessionEvents::SetBarValue(qint64 value)
{
    barValues.push_back(value);
    if (onBarValue)
        onBarValue(value);
}

QStringList RecordingSessionEvents::CountdownTexts() const
{
    QStringList texts;
    for (const QString& text : statuses) {
        if (text.startsWith(QLatin1String("Connecting - Timeout in ")))
            texts << text;
    }
    return texts;
}

void RecordingSessionEvents::SessionStarted()
{
    Steps << QStringLiteral("SessionStarted");
    shown = true;
    barMin = 0;
    SetBarValue(1);
    abortEnabled = true;
    closeEnabled = false;
    viewLogEnabled = false;
}

void RecordingSessionEvents::ConnectStarted()
{
    Steps << QStringLiteral("ConnectStarted");
    shown = true;
}

void RecordingSessionEvents::ConnectCountdown(int secondsLeft)
{
    statuses << ConnectCountdownText(secondsLeft);
}

void RecordingSessionEvents::StatusChanged(const QString& text, StatusPaint paint)
{
    statuses << text;
    if (paint == StatusPaint::AtOnce)
        ++repaints;
}

void RecordingSessionEvents::EntryNoted(const QString& localPath, const QString& noteEnding)
{
    AppendFileNote(log, localPath, noteEnding);
}

void RecordingSessionEvents::FileStarted(const FileStart& file)
{
    sendingName = file.remoteName;
    ++repaints;
    abortEnabled = true;
    closeEnabled = false;
    viewLogEnabled = false;
    barMin = 0;
    barMax = file.bytes + 1;
    SetBarValue(1);
    statuses << QStringLiteral("Determining Transfer Mode");
    ++repaints;
}

void RecordingSessionEvents::FileSending(int /*connection*/)
{
    currentFiles << sendingName;
    statuses << QStringLiteral("Uploading File");
    ++repaints;
}

void RecordingSessionEvents::BlockSent(const FileProgress& progress)
{
    overall = progress.overall;
    ++overallUpdates;
    SetBarValue(progress.sentBytes);
    ++barRefreshes;
    bytesNow << progress.bytesNowText;
    captions << (minimized ? progress.minimisedCaption : progress.caption);
}

void RecordingSessionEvents::FileEnded(const FileEnd& file)
{
    if (!file.noteEnding.isEmpty())
        AppendFileNote(log, file.localPath, file.noteEnding);
    if (!file.stored)
        return;
    SetBarValue(barMax);
    ++barRefreshes;
}

void RecordingSessionEvents::ProfileChosen(const ProfileChoice& choice)
{
    const bool showsProfile = profile.description == choice.profileDescription;
    if (showsProfile) {
        if (choice.setting == ProfileChoice::Setting::TrustedCertificate)
            profile.trustedCertificate = choice.fingerprint;
        else
            profile.encryption = EncryptionMode::None;
    }
    const QString& line = showsProfile ? choice.storedLogLine : choice.notStoredLogLine;
    if (!line.isEmpty())
        log.AppendLogLine(line);
}

void RecordingSessionEvents::SessionStopped()
{
    abortEnabled = false;
    closeEnabled = true;
    viewLogEnabled = true;
}

void RecordingSessionEvents::SessionSummarised(const SessionSummary& summary)
{
    if (minimized)
        captions << summary.minimisedCaption;
    statuses << summary.statusText;
    currentFiles << summary.currentFileText;
    bytesNow << summary.bytesNowText;
    endNotices << summary.desktopText;
}

void RecordingSessionEvents::SessionTornDown(const SessionTearDown& tearDown)
{
    Steps << QStringLiteral("SessionTornDown");
    errorMessage = tearDown.message;
    if (tearDown.tellDesktop)
        endNotices << tearDown.message;
}
