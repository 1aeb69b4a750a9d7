#pragma once

#include "platform/frame_clock.h"
#include "text/overall_progress_text.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

// What a session shows while it runs, as notifications from the engine's thread to the windows. Each
// carries plain values only, with every text the user sees already built, so the side that shows them
// needs nothing of the session. The windows' side applies them in the order they were sent, on the
// user-interface thread; docs/session-events.md says which of the session's window calls each replaces.

// How soon a status text is painted: at the window's next frame, or at once (the steps that ask the
// window to repaint right after the text).
enum class StatusPaint
{
    AtNextFrame,
    AtOnce,
};

// A file the upload has opened and is about to send.
struct FileStart
{
    QString remoteName; // the part of the remote path after its last "/"
    qint64 bytes = 0;
    int connection = 0; // which of the session's connections sends it, from 0
    int connections = 1; // how many the session sends over now
    QString remotePath{}; // where it goes, whole
};

// Where one file's transfer stands after a block.
struct FileProgress
{
    int connection = 0; // which of the session's connections; progress is coalesced per connection
    qint64 sentBytes = 0; // the bar's value
    QString bytesNowText; // "<sent> of <size> Bytes (<percent>%)"
    QString minimisedCaption; // the status window's caption while it is minimised: "File n of m (p%)"
    QString caption; // its caption otherwise
    OverallProgress overall; // the session as a whole
    int connections = 1; // how many the session sends over now
};

// A file the upload is done with.
struct FileEnd
{
    QString localPath;
    bool stored = false; // stored and counted: the bar is filled
    QString noteEnding; // a note for the log about this file (see AppendFileNote); none when empty
    int connection = 0; // which of the session's connections sent it
};

// A session that went to its end: the status window's summary.
struct SessionSummary
{
    QString statusText; // "3 Files Were Uploaded."
    QString minimisedCaption; // the caption, set only while the window is minimised
    QString currentFileText; // "All Files Complete"
    QString bytesNowText; // "1,024 Bytes Total"
    QString desktopText; // the desktop is told, when the user is not at the main window
    QString overallText; // the overall line: "3 files · 45.2 MB in 0:12 · 3.8 MB/s"
    QString skippedText = {}; // a line of its own when files were skipped: "2 Skipped (see the log)"; else empty
};

// Why the server or the connection ended a session: the server it was with and what was said. The
// target fills in the profile, host and port; the step that failed gives the reason.
struct TearDownCause
{
    QString reason; // the system's words ("Connection refused") or the server's reply line as received; may be empty
    QString profile; // the profile's description
    QString host; // as the session connects to it: blanks at either end trimmed
    QString port; // the port box's text, trimmed
};

// A session that could not go on.
struct SessionTearDown
{
    // Not an aggregate: the ends that have no cause name only their message (and notice).
    SessionTearDown(const QString& message = QString(), bool tellDesktop = true,
                    std::optional<TearDownCause> cause = std::nullopt)
        : message(message)
        , tellDesktop(tellDesktop)
        , cause(std::move(cause))
    {
    }

    QString message; // the error window's first lines; CR LF pairs break lines
    bool tellDesktop = true; // false when the user ended it there and then
    // Set when the server or the connection ended it; none for an end the user or the drop chose.
    std::optional<TearDownCause> cause;
};

// A choice the user made during the session that the profile keeps, when the main window still shows it.
struct ProfileChoice
{
    enum class Setting
    {
        TrustedCertificate, // fingerprint is trusted from now on
        NoEncryption, // the profile's encryption becomes None
        TrustedHostKey, // the SSH host key with this fingerprint is trusted from now on
    };
    Setting setting = Setting::TrustedCertificate;
    QString profileDescription; // the profile the session runs with
    QString fingerprint;
    QString storedLogLine; // logged once it is stored; nothing when empty
    QString notStoredLogLine; // logged when it could not be
};

class SessionEvents
{
public:
    virtual ~SessionEvents() = default;

    // The user confirmed the upload: the main window busy, minimised and disabled, the status window
    // shown and focused, its bar at the start, Abort on, Close and View Log off.
    virtual void SessionStarted() = 0;
    // The connect begins: the status window is shown (it stays as it is when it is).
    virtual void ConnectStarted() = 0;
    // The connect countdown: "Connecting - Timeout in <seconds> seconds".
    virtual void ConnectCountdown(int secondsLeft) = 0;
    // The connect and the login are over, well or not: the main window's pointer is the default again.
    virtual void LoginEnded() = 0;
    // The status window's step.
    virtual void StatusChanged(const QString& text, StatusPaint paint) = 0;
    // One entry of the session log.
    virtual void LogLine(const QString& text) = 0;
    // A note for the log about a dropped entry that is not a file's end (a folder that cannot be made).
    virtual void EntryNoted(const QString& localPath, const QString& noteEnding) = 0;

    // The bar takes the file's range, Abort on, Close and View Log off, "Determining Transfer Mode".
    virtual void FileStarted(const FileStart& file) = 0;
    // The server takes the data on the connection: the file's remote name and "Uploading File".
    virtual void FileSending(int connection) = 0;
    // After every block; the window shows the newest, at most once a frame per connection.
    virtual void FileProgressed(const FileProgress& progress) = 0;
    // Every block's progress as the engine built it, before any coalescing, on the engine's thread. The
    // windows need only FileProgressed; a sink that checks the per-block texts watches here.
    virtual void BlockSent(const FileProgress& /*progress*/) { }
    virtual void FileEnded(const FileEnd& file) = 0;

    virtual void ProfileChosen(const ProfileChoice& choice) = 0;

    // The transfer is over: Abort off, Close and View Log on.
    virtual void SessionStopped() = 0;
    virtual void SessionSummarised(const SessionSummary& summary) = 0;
    // Teardown: the desktop told first (when it is), the status window closed, the main window in its
    // normal state, the error window shown over it with the message.
    virtual void SessionTornDown(const SessionTearDown& tearDown) = 0;
};

// The engine's side of coalescing: progress after every block would cross the threads thousands of
// times a second, so only one a frame interval goes on. It stands between an engine and the windows'
// side: the newest progress it keeps is sent before anything else the engine sends (a file's end, a
// status, the session's end), so nothing is lost and the order holds. Not thread-safe: one per
// connection, used by its engine's thread alone.
class ProgressPoster : public SessionEvents
{
public:
    explicit ProgressPoster(SessionEvents& events);

    // Sends the kept progress, if any. The engine calls it before a wait that may last (a send that
    // blocks), so the window does not stand at an old count meanwhile.
    void Flush();
    bool HasKept() const { return kept_.has_value(); }
    // Sends progress when a frame interval has passed since the last one sent; otherwise keeps it, the
    // newest winning.
    void Progress(const FileProgress& progress, FrameGate::Clock::time_point now);

    void SessionStarted() override;
    void ConnectStarted() override;
    void ConnectCountdown(int secondsLeft) override;
    void LoginEnded() override;
    void StatusChanged(const QString& text, StatusPaint paint) override;
    void LogLine(const QString& text) override;
    void EntryNoted(const QString& localPath, const QString& noteEnding) override;
    void FileStarted(const FileStart& file) override;
    void FileSending(int connection) override;
    // The upload's own call: its connection is the one behind this poster.
    void FileSending() { FileSending(0); }
    void FileProgressed(const FileProgress& progress) override;
    void BlockSent(const FileProgress& progress) override;
    void FileEnded(const FileEnd& file) override;
    void ProfileChosen(const ProfileChoice& choice) override;
    void SessionStopped() override;
    void SessionSummarised(const SessionSummary& summary) override;
    void SessionTornDown(const SessionTearDown& tearDown) override;

private:
    SessionEvents& events_;
    FrameGate lastSent_;
    std::optional<FileProgress> kept_;
};
