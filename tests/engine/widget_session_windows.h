#pragma once

#include "engine/drop_loop_windows.h"
#include "session/session_events.h"
#include "session/session_record.h"
#include "session/session_requests.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

// The program's windows made of plain widgets, standing in for them in engine tests: a main window, and an
// error window with its message label. The drop loop's steps and the session's notifications are carried
// out on the real widgets there and then, and noted in Steps (the drop loop's FocusMainWindow and
// EndSessionWindows, the notifications SessionStarted and SessionTornDown); the session's log is kept as
// the notifications tell it, and noted when the error window gets its message. The upload confirmation
// is a real message box over the main window (answer it with DialogAnswerer); questions are answered no.
class WidgetSessionWindows : public DropLoopWindows, public SessionEvents, public SessionRequests
{
public:
    WidgetSessionWindows();

    // DropLoopWindows
    const ProfileEditorView* Editor() const override { return nullptr; }
    bool ConfirmUpload(const QString& prompt, const QString& details) override;
    bool MainWindowEnabled() const override { return mainWindow.isEnabled(); }
    void CloseErrorWindow() override { errorWindow.hide(); }
    void FocusMainWindow() override;
    void HandOverSession(SessionHandle* handedOver) override;
    void EndSessionWindows() override;
    SessionEvents& Events() override { return *this; }
    SessionRequests& Requests() override { return *this; }
    void ApplySessionNotifications() override { }

    // SessionEvents
    void SessionStarted() override;
    void ConnectStarted() override { }
    void ConnectCountdown(int /*secondsLeft*/) override { }
    void LoginEnded() override { mainWindow.unsetCursor(); }
    void StatusChanged(const QString& /*text*/, StatusPaint /*paint*/) override { }
    void LogLine(const QString& text) override { log.AppendLogLine(text); }
    void EntryNoted(const QString& localPath, const QString& noteEnding) override;
    void FileStarted(const FileStart& /*file*/) override { }
    void FileSending(int /*connection*/) override { }
    void FileProgressed(const FileProgress& /*progress*/) override { }
    void FileEnded(const FileEnd& file) override;
    void ProfileChosen(const ProfileChoice& /*choice*/) override { }
    void SessionStopped() override { }
    void SessionSummarised(const SessionSummary& summary) override { endNotices << summary.desktopText; }
    void SessionTornDown(const SessionTearDown& tearDown) override;

    // SessionRequests
    void RequestTrustCertificate(const UntrustedCertificate& /*certificate*/, RequestReply<bool> reply) override
    {
        reply.Give(false);
    }
    void RequestSendUnencrypted(RequestReply<SendUnencryptedAnswer> reply) override { reply.Give({}); }

    QWidget mainWindow;
    QWidget errorWindow;
    QLabel* errorLabel;
    QStringList Steps;
    SessionRecord log; // the session's log as the notifications told it, from its hand-over on
    QStringList LogAtMessage;
    QStringList endNotices; // the texts of the ends the desktop would be told of, kept out of Steps
    SessionHandle* session = nullptr; // the one the drop loop handed over last
};
