#pragma once

#include "ftp/certificate_facts.h"
#include "session/session_handle.h"

#include <QString>

// The user's answer to a server that refused encryption (see SessionWindows::AskToSendUnencrypted).
struct UnencryptedAnswer
{
    bool send = false; // "Send Unencrypted"; otherwise the session is cancelled
    bool doNotAskAgain = false; // "Do not ask again for this profile", which counts only with send
};

// What a session asks of the windows that it cannot reach directly (they live above the engine and the
// FTP client, both of which end sessions through teardown). The windows layer implements it and
// registers the implementation when the main window loads.
class SessionWindows
{
public:
    virtual ~SessionWindows() = default;

    // The session the windows act on (the status window's Abort and Close, the error window's shut-down,
    // the log): handed over when a drop is taken, kept after that session has ended so that its log can
    // still be read, and replaced by the next one; nullptr once none is left.
    virtual void HandOverSession(SessionHandle* /*session*/) { }

    // Asks the user to confirm an upload: the platform's message box over the main window with the
    // title "Confirm This Upload...", the prompt as plain text, Yes and No and the question icon, and a
    // "Show Details…" button that shows the details (the upload's plan, plain text) below the prompt.
    // Empty details leave the button out. True for Yes. An exit asked for while the box is open closes
    // it; the answer is then not Yes.
    virtual bool ConfirmUpload(const QString& prompt, const QString& details) = 0;
    // The main window during a session: the hourglass pointer or the default one, minimised, and
    // disabled so that no second drop can start.
    virtual void SetMainWindowBusyPointer(bool busy) = 0;
    virtual void MinimiseMainWindow() = 0;
    virtual void SetMainWindowEnabled(bool enabled) = 0;
    // Whether the main window takes input; a session starts only then. Without one, it does.
    virtual bool MainWindowEnabled() const { return true; }

    // Shows the status window (not modal) for the session that is starting.
    virtual void ShowStatusWindow() = 0;
    // Gives the status window the focus and repaints it.
    virtual void FocusStatusWindow() = 0;
    virtual void FocusMainWindow() = 0;
    // Unloads the status window; nothing happens when it is not loaded.
    virtual void UnloadStatusWindow() = 0;
    virtual void SetMainWindowNormal() = 0;
    // The error window: shown not modal (its load steps run when it was not open), placed over the
    // main window, and given its message.
    virtual void ShowErrorWindow() = 0;
    virtual void PlaceErrorWindow() = 0;
    virtual void SetErrorMessage(const QString& message) = 0;
    // Closes an error window still open from an earlier session (after an abort, or a teardown that left
    // the main window enabled), so that its OK cannot reach into the session that starts.
    virtual void CloseErrorWindow() { }
    // The program exits: the status, error and log windows close, whatever state they are in.
    virtual void EndSessionWindows() = 0;
    // A session has ended (text says how): the desktop is told, when the user is not at the main window.
    virtual void NotifySessionEnded(const QString& text) = 0;
    // Asks whether to trust a server certificate that could not be verified, in a modal window with
    // its facts. True to trust it for this profile; anything else cancels the session. Without a
    // window to ask in, nothing is trusted.
    virtual bool TrustCertificate(const CertificateFacts& /*facts*/) { return false; }
    // Asks whether to go on unencrypted with a server that refused AUTH TLS, in a modal window, before
    // anything of the login is sent. Without a window to ask in, the session is cancelled.
    virtual UnencryptedAnswer AskToSendUnencrypted() { return {}; }
};

SessionWindows* CurrentSessionWindows();
void SetCurrentSessionWindows(SessionWindows* windows);
