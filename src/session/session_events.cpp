#include "session/session_events.h"

#include <utility>

ProgressPoster::ProgressPoster(SessionEvents& events)
    : events_(events)
{
}

void ProgressPoster::Flush()
{
    if (!kept_)
        return;
    FileProgress progress = std::move(*kept_);
    kept_.reset();
    lastSent_.Mark(FrameGate::Clock::now());
    events_.FileProgressed(progress);
}

void ProgressPoster::Progress(const FileProgress& progress, FrameGate::Clock::time_point now)
{
    if (!lastSent_.Due(now)) {
        kept_ = progress;
        return;
    }
    kept_.reset();
    lastSent_.Mark(now);
    events_.FileProgressed(progress);
}

void ProgressPoster::FileProgressed(const FileProgress& progress)
{
    events_.BlockSent(progress);
    Progress(progress, FrameGate::Clock::now());
}

void ProgressPoster::BlockSent(const FileProgress& progress)
{
    events_.BlockSent(progress);
}

void ProgressPoster::SessionStarted()
{
    Flush();
    events_.SessionStarted();
}

void ProgressPoster::ConnectStarted()
{
    Flush();
    events_.ConnectStarted();
}

void ProgressPoster::ConnectCountdown(int secondsLeft)
{
    Flush();
    events_.ConnectCountdown(secondsLeft);
}

void ProgressPoster::LoginEnded()
{
    Flush();
    events_.LoginEnded();
}

void ProgressPoster::StatusChanged(const QString& text, StatusPaint paint)
{
    Flush();
    events_.StatusChanged(text, paint);
}

void ProgressPoster::LogLine(const QString& text)
{
    Flush();
    events_.LogLine(text);
}

void ProgressPoster::EntryNoted(const QString& localPath, const QString& noteEnding)
{
    Flush();
    events_.EntryNoted(localPath, noteEnding);
}

void ProgressPoster::FileStarted(const FileStart& file)
{
    Flush();
    events_.FileStarted(file);
}

void ProgressPoster::FileSending(int connection)
{
    Flush();
    events_.FileSending(connection);
}

void ProgressPoster::FileEnded(const FileEnd& file)
{
    Flush();
    events_.FileEnded(file);
}

void ProgressPoster::ProfileChosen(const ProfileChoice& choice)
{
    Flush();
    events_.ProfileChosen(choice);
}

void ProgressPoster::SessionStopped()
{
    Flush();
    events_.SessionStopped();
}

void ProgressPoster::SessionSummarised(const SessionSummary& summary)
{
    Flush();
    events_.SessionSummarised(summary);
}

void ProgressPoster::SessionTornDown(const SessionTearDown& tearDown)
{
    Flush();
    events_.SessionTornDown(tearDown);
}
