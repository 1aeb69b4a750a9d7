#include "engine/connection_events.h"

#include "engine/connection_group.h"

ConnectionEvents::ConnectionEvents(SessionEvents& windows)
    : windows(windows)
{
}

void ConnectionEvents::JoinGroup(ConnectionGroup& joined, int number)
{
    group = &joined;
    wire = &joined;
    connection = number;
}

int ConnectionEvents::Count() const
{
    return group ? group->Connections() : 1;
}

void ConnectionEvents::SessionStarted()
{
    if (!quiet)
        windows.SessionStarted();
}

void ConnectionEvents::ConnectStarted()
{
    if (!quiet)
        windows.ConnectStarted();
}

void ConnectionEvents::ConnectCountdown(int secondsLeft)
{
    if (!quiet)
        windows.ConnectCountdown(secondsLeft);
}

void ConnectionEvents::LoginEnded()
{
    if (!quiet)
        windows.LoginEnded();
}

void ConnectionEvents::StatusChanged(const QString& text, StatusPaint paint)
{
    if (!quiet)
        windows.StatusChanged(text, paint);
}

void ConnectionEvents::LogLine(const QString& text)
{
    windows.LogLine(text);
}

void ConnectionEvents::EntryNoted(const QString& localPath, const QString& noteEnding)
{
    windows.EntryNoted(localPath, noteEnding);
}

void ConnectionEvents::FileStarted(const FileStart& started)
{
    quiet = false;
    reached = FileReached();
    fileBytes = started.bytes;
    startedPath = started.remotePath;
    windows.FileStarted(Stamped(started));
}

void ConnectionEvents::FileSending(int /*connection*/)
{
    reached.sending = true;
    // Kept where the file goes is known: a partial file is named by its remote path.
    const QString& sending = startedPath.isEmpty() ? file : startedPath;
    if (wire && !sending.isEmpty())
        wire->Sending(connection, sending, fileBytes);
    windows.FileSending(connection);
}

void ConnectionEvents::FileProgressed(const FileProgress& progress)
{
    if (wire)
        wire->Progressed(connection, progress.sentBytes);
    windows.FileProgressed(Stamped(progress));
}

void ConnectionEvents::BlockSent(const FileProgress& progress)
{
    reached.countedBytes = progress.sentBytes;
}

void ConnectionEvents::FileEnded(const FileEnd& ended)
{
    if (wire)
        wire->Sent(connection);
    if (!group) {
        windows.FileEnded(ended);
        return;
    }
    FileEnd stamped = ended;
    stamped.connection = connection;
    windows.FileEnded(stamped);
}

void ConnectionEvents::ProfileChosen(const ProfileChoice& choice)
{
    windows.ProfileChosen(choice);
}

void ConnectionEvents::SessionStopped()
{
    if (!quiet)
        windows.SessionStopped();
}

void ConnectionEvents::SessionSummarised(const SessionSummary& summary)
{
    windows.SessionSummarised(summary);
}

void ConnectionEvents::SessionTornDown(const SessionTearDown& tearDown)
{
    windows.SessionTornDown(tearDown);
}
