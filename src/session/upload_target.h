#pragma once

#include "session/session_events.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// The server a session uploads to, in the engine's terms: the engine confirms, connects and logs in,
// prepares the session, mirrors each entry of the upload list (folders ensured, files stored) and logs
// off, and it asks the target alone for each of these steps. What the protocol needs on top (FTP's
// transfer type, data connection kind, encryption, countdown) the target reads from the session's
// SessionConfig; none of it is in the interface, so another protocol can implement every member.
//
// One target is one connection to the server; it belongs to one session and is used on the thread that
// runs it. What the user is to see goes out through the target's Events() (the session's events behind
// the connection's progress poster, so that everything the engine and the target send keeps its order),
// what the user is to decide through the session's requests; a cancelled CancelToken ends the waits.
//
// Ends that cannot go on are thrown, as every step of a session does today: a teardown (TearDown, and
// any member that says it ends the session through teardown) tells the windows, closes the connections
// and throws SessionUnwind, which only the drop loop catches; a read on the connection that fails or
// times out raises SocketError, which the drop loop turns into a teardown. No member catches either.

// How the connect and the login went, when they did not end the session.
struct LogInOutcome
{
    enum class Result
    {
        LoggedIn, // the session may go on; PrepareSession comes next
        NotConnected, // no connection, or the login could not be sent: the engine tears down
    };
    Result result = Result::NotConnected;
    // The log line that says so, for the engine to log before its teardown ("Could Not Connect To FTP
    // Server!"); empty when logged in.
    QString notConnectedLogLine;
    // Why not, for the teardown's cause ("Connection refused", the server's greeting); empty when
    // logged in, or when nothing was tried.
    QString notConnectedReason;
};

// What became of one file.
struct FileOutcome
{
    enum class Result
    {
        Stored, // on the server whole, counted in the record
        Skipped, // not stored; the session goes on with the next entry
        SessionEnded, // not stored, and the session's token was cancelled meanwhile: nothing more is to start
    };
    Result result = Result::Skipped;
    // The note logged with the file's end (see FileEnd::noteEnding); empty when there was none. A stored
    // file may carry one too (its size could not be checked).
    QString noteEnding;
};

class UploadTarget
{
public:
    virtual ~UploadTarget() = default;

    // What the session shows, through this connection's poster. The engine sends its own notifications
    // (the session's start, its summary) here too.
    virtual ProgressPoster& Events() = 0;
    // One entry of the session log, also sent to the events.
    virtual void Log(const QString& text) = 0;
    // A note for the log about a dropped entry that is not a file (a folder that cannot be named), also
    // sent to the events (EntryNoted).
    virtual void NoteEntry(const QString& localPath, const QString& noteEnding) = 0;

    // Connects to the config's host (blanks at either end trimmed) and logs in with its user name and
    // password (trimmed too), after the engine has sent SessionStarted. Sends ConnectStarted and the
    // countdown while it connects, the status "Logging In To Server", and LoginEnded at the end either
    // way. A connection still busy from before is closed, with SessionStopped, the not-connected log line
    // and LoginEnded. A login the server refuses, and a protection the server or the user will not
    // settle, end the session through teardown (SessionUnwind).
    virtual LogInOutcome ConnectAndLogIn() = 0;

    // Between the login and the first entry: the connect countdown stops, the target learns what the
    // server supports that the session's options use, and moves to the config's start directory. A start
    // directory the server will not take ends the session through teardown.
    virtual void PrepareSession() = 0;

    // The note ending for a remote path the protocol cannot name (FTP: a path holding a line break),
    // with which the entry is not sent; empty when the path can be used. Sends nothing.
    virtual QString UnusableNameNote(const QString& remotePath) const = 0;
    // Whether the remote folder exists. Sends the status "Checking For Remote Directory"; the probe stays
    // out of the log. True too when the probe could not be sent.
    virtual bool FolderExists(const QString& remotePath) = 0;
    // Makes each missing level of the remote folder, from the top, with the statuses and log entries of
    // each probe and each folder made. A refusal that says permission is denied ends the session through
    // teardown; any other is let go (the store into it shows whether it worked).
    virtual void EnsureFolder(const QString& remotePath) = 0;

    // Stores the local file (the upload list's entry as it was dropped) at the remote path, its folder
    // made already. Sends FileStarted, FileSending, the progress after every block and FileEnded (with
    // the outcome's note), and keeps the record's counts: listedBytes is the file's size when the list
    // was built, corrected to the size found or taken out of the queued total when the file is not sent.
    // A file that is empty, gone, unreadable or refused by the server is skipped; a transfer the server
    // or the connection cannot go on with ends the session through teardown.
    virtual FileOutcome UploadFile(const QString& localPath, const QString& remotePath, qint64 listedBytes) = 0;

    // The size in bytes the server holds for the remote file; nothing when it will not say (no such
    // file, or the question is refused). Logs the exchange as every command; sends no status.
    virtual std::optional<qint64> RemoteSize(const QString& remotePath) = 0;

    // Tells the server the session ends and waits for its answer, whatever it is. A server that has gone
    // meanwhile has still ended the session: nothing is thrown.
    virtual void LogOff() = 0;
    // Closes the connection (and stops the connect countdown). Sends nothing; the engine shows
    // "Disconnecting From Server" before it and SessionStopped after it.
    virtual void Close() = 0;
    // Ends a session that cannot go on: logs "Transfer aborted" and "Connection terminated", sends
    // SessionTornDown, closes the connection and throws SessionUnwind.
    virtual void TearDown(const SessionTearDown& tearDown) = 0;
};
