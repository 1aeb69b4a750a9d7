#pragma once

#include "engine/drop_loop_windows.h"
#include "windows/session_window_controller.h"

// The program's windows as the drop loop and its sessions reach them: the main window's editor, the
// confirmation, the gate's look at the main window, and the one SessionWindowController that applies
// every session's notifications and questions. The main window makes one; it outlives the sessions, and
// once it has been handed a session its log is the one the log window shows.
class ProgramSessionWindows : public DropLoopWindows
{
public:
    explicit ProgramSessionWindows(ProfileEditorView* editor);
    ~ProgramSessionWindows() override;
    ProgramSessionWindows(const ProgramSessionWindows&) = delete;
    ProgramSessionWindows& operator=(const ProgramSessionWindows&) = delete;

    const ProfileEditorView* Editor() const override { return editor_; }
    bool ConfirmUpload(const QString& prompt, const QString& details) override;
    bool MainWindowEnabled() const override;
    void CloseErrorWindow() override;
    void FocusMainWindow() override;
    void HandOverSession(SessionHandle* session) override;
    void EndSessionWindows() override;
    SessionEvents& Events() override { return controller_; }
    SessionRequests& Requests() override { return controller_; }
    void ApplySessionNotifications() override { controller_.ApplyPending(); }

    SessionWindowController& Controller() { return controller_; }
    // The session the drop loop handed over last, or nullptr.
    SessionHandle* HandedOverSession() const { return controller_.Windows().HandedOverSession(); }

private:
    ProfileEditorView* const editor_;
    mutable SessionWindowController controller_;
};
