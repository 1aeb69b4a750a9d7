#pragma once

#include "session/session_events.h"
#include "session/shared_count.h"

#include <QString>

class ConnectionGroup;

// What one of a session's connections sends on to the windows. With one connection it passes every
// notification on as it is. When the session sends over several, it stamps each file's notifications
// with its connection and the number of connections, tells the group which file it has on the wire,
// and, for a further connection, keeps its own connect, login and preparation off the status window
// until its first file: the window shows the session's files, the log shows every connection's lines.
// Used from its connection's thread only; the windows' sink takes notifications from any thread.
class ConnectionEvents : public SessionEvents
{
public:
    explicit ConnectionEvents(SessionEvents& windows);

    // One of several connections: `connection` counts from 0.
    void JoinGroup(ConnectionGroup& group, int connection);
    // The session's one connection keeps its file on the wire in the group as well, but is not stamped.
    void KeepFilesOnTheWireIn(ConnectionGroup& group) { wire = &group; }
    // A further connection's own steps stay off the status window until its first file starts.
    void QuietUntilFirstFile() { quiet = true; }
    // The remote path of the file the next FileSending puts on the wire.
    void SetFile(const QString& remotePath) { file = remotePath; }

    // How far the file this connection started last has come: whether the server took its STOR (from
    // then on the remote file is this upload's), and the bytes counted as sent. What a session that
    // connects again after a loss goes on from.
    struct FileReached
    {
        bool sending = false;
        qint64 countedBytes = 0;
    };
    const FileReached& LastFileReached() const { return reached; }

    void SessionStarted() override;
    void ConnectStarted() override;
    void ConnectCountdown(int secondsLeft) override;
    void LoginEnded() override;
    void StatusChanged(const QString& text, StatusPaint paint) override;
    void LogLine(const QString& text) override;
    void EntryNoted(const QString& localPath, const QString& noteEnding) override;
    void FileStarted(const FileStart& file) override;
    void FileSending(int connection) override;
    void FileProgressed(const FileProgress& progress) override;
    // Kept for LastFileReached; the windows take no notice of it, so it goes no further.
    void BlockSent(const FileProgress& progress) override;
    void FileEnded(const FileEnd& file) override;
    void ProfileChosen(const ProfileChoice& choice) override;
    void SessionStopped() override;
    void SessionSummarised(const SessionSummary& summary) override;
    void SessionTornDown(const SessionTearDown& tearDown) override;

private:
    int Count() const;
    // A file's start or progress with this connection's number and the session's count of them; as it
    // is with one connection.
    template <typename Notification> Notification Stamped(Notification notification) const
    {
        if (group) {
            notification.connection = connection;
            notification.connections = Count();
        }
        return notification;
    }

    SessionEvents& windows;
    ConnectionGroup* group = nullptr;
    ConnectionGroup* wire = nullptr; // where the file on the wire is kept: the group, when there is one
    int connection = 0;
    qint64 fileBytes = 0; // of the file started last
    QString startedPath; // its remote path
    bool quiet = false;
    QString file;
    FileReached reached;
};
