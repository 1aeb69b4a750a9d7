#pragma once

#include "session/session_events.h"
#include "session/session_record.h"
#include "session/session_requests.h"
#include "windows/form_session_windows.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

// The windows' side of a session: takes the engine's notifications and questions from any thread and
// applies them on the user-interface thread (the thread it was made on) to the status, log and error
// windows and the main window, in the order they were sent and as the session's direct calls did.
//
// Progress is coalesced to the frame clock: per connection, the newest progress waits for the frame
// and replaces the one before it, so at most one a frame interval reaches the window. Any other
// notification first applies the progress still kept, so a file's end or the session's end always
// shows its file's last count, and nothing is kept behind it.
//
// A question opens its modal window on the user-interface thread; the answer goes back through the
// request's reply. A question withdrawn by a cancelled session is not opened, or is closed (as Cancel
// Session) when it is open.
//
// It must outlive every session that sends to it.
class SessionWindowController : public QObject, public SessionEvents, public SessionRequests
{
    Q_OBJECT
public:
    SessionWindowController();
    ~SessionWindowController() override;

    // Whether something sent has not been applied yet (also progress that waits for its frame).
    bool HasPending() const;
    // The session's log as the notifications told it, for the log window: the engine's own record
    // belongs to its thread.
    const QString& SessionLog() const { return record_.SessionLog; }

    void SessionStarted() override;
    void ConnectStarted() override;
    void ConnectCountdown(int secondsLeft) override;
    void LoginEnded() override;
    void StatusChanged(const QString& text, StatusPaint paint) override;
    void LogLine(const QString& text) override;
    void EntryNoted(const QString& localPath, const QString& noteEnding) override;
    void FileStarted(const FileStart& file) override;
    void FileSending() override;
    void FileProgressed(const FileProgress& progress) override;
    void FileEnded(const FileEnd& file) override;
    void ProfileChosen(const ProfileChoice& choice) override;
    void SessionStopped() override;
    void SessionSummarised(const SessionSummary& summary) override;
    void SessionTornDown(const SessionTearDown& tearDown) override;

    void RequestTrustCertificate(const UntrustedCertificate& certificate, RequestReply<bool> reply) override;
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override;

private:
    using Step = std::function<void()>;

    // Queues a step behind the progress kept so far.
    void Post(Step step);
    // A question: on the user-interface thread at once, after what is queued; from elsewhere, queued.
    void Ask(Step step);
    // Moves the kept progress into the queue: whatever comes next shows after it.
    void QueueKeptProgressLocked();
    void ScheduleDrainLocked();
    void Drain();

    void ShowProgress(const FileProgress& progress);
    void ShowFileStart(const FileStart& file);
    void ShowFileEnd(const FileEnd& file);
    void ShowSummary(const SessionSummary& summary);
    void ShowTearDown(const SessionTearDown& tearDown);
    void StoreProfileChoice(const ProfileChoice& choice);
    // Opens a question unless it was withdrawn, and closes it when it is withdrawn while open.
    template <typename Answer, typename Question> void PutQuestion(RequestReply<Answer> reply, Question question);

    mutable std::mutex mutex_;
    std::deque<Step> queued_;
    std::map<int, FileProgress> keptProgress_; // the newest per connection, not yet queued
    bool drainPosted_ = false;

    // The user-interface thread's alone.
    std::map<int, FrameGate> progressShown_;
    QTimer frameTimer_;
    QString sendingName_;
    SessionRecord record_;
    FormSessionWindows windows_;
};
