#pragma once

#include "engine/profile_editor_view.h"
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
#include <optional>
#include <vector>

// The windows' side of a session: takes the engine's notifications and questions from any thread and
// applies them on the user-interface thread (the thread it was made on) to the status, log and error
// windows and the main window, in the order they were sent and as the session's direct calls did.
//
// Called on the user-interface thread itself (a session that still runs there), a notification is
// applied there and then, after whatever is still queued: what the user sees is as it was when the
// session called the windows directly.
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
// A choice the user made during the session (ProfileChosen) goes to the editor handed in, only while it
// still shows the session's profile. It must outlive every session that sends to it.
class SessionWindowController : public QObject, public SessionEvents, public SessionRequests
{
    Q_OBJECT
public:
    explicit SessionWindowController(ProfileEditorView* editor = nullptr);
    ~SessionWindowController() override;

    // The windows it applies the notifications to; they act on the session handed to them.
    FormSessionWindows& Windows() { return windows_; }

    // Whether something sent has not been applied yet (also progress that waits for its frame).
    bool HasPending() const;
    // Applies everything sent so far, also the progress that waits for its frame. User-interface thread.
    void ApplyPending();
    // A new session begins: its log starts empty once what was sent before it has been applied.
    void StartSessionLog();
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
    void FileSending(int connection) override;
    void FileProgressed(const FileProgress& progress) override;
    void FileEnded(const FileEnd& file) override;
    void ProfileChosen(const ProfileChoice& choice) override;
    void SessionStopped() override;
    void SessionSummarised(const SessionSummary& summary) override;
    void SessionTornDown(const SessionTearDown& tearDown) override;

    void RequestTrustCertificate(const UntrustedCertificate& certificate, RequestReply<bool> reply) override;
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override;
    void RequestTrustHostKey(const UnknownHostKey& hostKey, RequestReply<bool> reply) override;
    void RequestKeyPassphrase(const QString& keyFile, RequestReply<QString> reply) override;

private:
    using Step = std::function<void()>;

    // Queues a step behind the progress kept so far.
    void Post(Step step);
    // A question: on the user-interface thread at once, after what is queued; from elsewhere, queued.
    void Ask(Step step);
    // Moves the kept progress into the queue: whatever comes next shows after it.
    void QueueKeptProgressLocked();
    void ScheduleDrainLocked();
    // The wake the engine's thread posted, and the frame timer's: drains, or when the last of these
    // drains is less than a frame ago, waits for the frame (the engine posts no further wake meanwhile).
    // What this thread sends itself is applied at once, as a direct call was.
    void DrainAtFrame();
    void Drain();
    // Starts the frame timer for wait, or sooner than it was set for.
    void DrainIn(std::chrono::milliseconds wait);

    void ShowProgress(const FileProgress& progress);
    void ShowFileStart(const FileStart& file);
    void ShowFileSending(int connection);
    void ShowFileEnd(const FileEnd& file);
    // Several connections: the newest file still on the wire takes the current file, the bar and the
    // byte count, as it stood at its last progress.
    void ShowNewestFile();
    void ShowSummary(const SessionSummary& summary);
    void ShowTearDown(const SessionTearDown& tearDown);
    void StoreProfileChoice(const ProfileChoice& choice);
    // Opens a question unless it was withdrawn, and closes it when it is withdrawn while open.
    template <typename Answer, typename Question> void PutQuestion(RequestReply<Answer> reply, Question question);

    ProfileEditorView* const editor_;
    mutable std::mutex mutex_;
    std::deque<Step> queued_;
    std::map<int, FileProgress> keptProgress_; // the newest per connection, not yet queued
    bool drainPosted_ = false;

    // The user-interface thread's alone.
    std::map<int, FrameGate> progressShown_;
    int drains_ = 0; // drains running on the stack
    FrameGate lastDrain_;
    QTimer frameTimer_;
    QString sendingName_;
    // A session that sends over several connections shows the newest of the files they send.
    struct FileOnTheWire
    {
        FileStart start;
        std::optional<FileProgress> progress;
        bool sending = false;
    };
    bool severalConnections_ = false;
    std::vector<FileOnTheWire> onTheWire_; // oldest first
    QStringList storedFiles_; // the local paths of the files the session stored, for their links
    OverallProgress severalOverall_;
    SessionRecord record_;
    FormSessionWindows windows_;
};

// The session log of the program's windows (see ProgramSessionWindows), as the log window shows it;
// empty while there are none.
const QString& ProgramSessionLog();
void SetProgramSessionLog(const QString* log);
