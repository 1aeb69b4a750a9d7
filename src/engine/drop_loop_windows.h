#pragma once

#include <QString>

class ProfileEditorView;
class SessionEvents;
class SessionHandle;
class SessionRequests;

// What a session's start does on the user-interface thread before its engine runs: it reads the
// profile editor and asks the user to confirm the upload.
class SessionStartWindows
{
public:
    virtual ~SessionStartWindows() = default;

    // The editor a session takes its profile from; nullptr when there is none.
    virtual const ProfileEditorView* Editor() const = 0;
    // Asks the user to confirm an upload: the platform's message box over the main window with the
    // title "Confirm This Upload...", the prompt as plain text, Yes and No and the question icon, and a
    // "Show Details…" button that shows the details (the upload's plan, plain text) below the prompt.
    // Empty details leave the button out. True for Yes. An exit asked for while the box is open closes
    // it, and one asked for while long details go into it ends it before it opens; the answer is then
    // not Yes.
    virtual bool ConfirmUpload(const QString& prompt, const QString& details) = 0;
};

// What the drop loop does with the windows, on the user-interface thread, around the sessions it runs.
// The program's windows implement it and hand it to RunDropLoop; sessions reach the windows only
// through Events() and Requests().
class DropLoopWindows : public SessionStartWindows
{
public:
    // Whether the main window takes input; a session starts only then.
    virtual bool MainWindowEnabled() const = 0;
    // Closes an error window still open from an earlier session (after an abort, or a teardown that left
    // the main window enabled), so that its OK cannot reach into the session that starts.
    virtual void CloseErrorWindow() = 0;
    // A drop is taken: the main window gets the focus.
    virtual void FocusMainWindow() = 0;
    // The session the windows act on (the status window's Abort and Close, the error window's shut-down):
    // handed over when a drop is taken, kept after that session has ended, replaced by the next one;
    // nullptr once none is left. A new session also starts a new session log in the windows.
    virtual void HandOverSession(SessionHandle* session) = 0;
    // The program exits: the status, error and log windows close, whatever state they are in.
    virtual void EndSessionWindows() = 0;

    // Where every session sends what it shows and asks what it asks.
    virtual SessionEvents& Events() = 0;
    virtual SessionRequests& Requests() = 0;
    // Applies everything sessions have sent and the windows have not shown yet: the drop loop does so
    // before it looks at the windows again, so that a session's end is on screen by then.
    virtual void ApplySessionNotifications() = 0;
};
