#pragma once

#include "ftp/certificate_facts.h"
#include "session/session_handle.h"
#include "session/session_requests.h"

#include <QString>

// The window steps of a session over FTPStatus, FTPError and the main window, as SessionWindowController
// applies the notifications with them and the drop loop's windows use them. They act on the session
// handed over last.
class FormSessionWindows
{
public:
    // See SessionStartWindows::ConfirmUpload.
    bool ConfirmUpload(const QString& prompt, const QString& details);
    // The main window during a session: the hourglass pointer or the default one, minimised, and
    // disabled so that no second drop can start.
    void SetMainWindowBusyPointer(bool busy);
    void MinimiseMainWindow();
    void SetMainWindowEnabled(bool enabled);
    // Whether the main window takes input; without one, it does.
    bool MainWindowEnabled() const;
    // Shows the status window (not modal) for the session that is starting.
    void ShowStatusWindow();
    // Gives the status window the focus and repaints it.
    void FocusStatusWindow();
    void FocusMainWindow();
    // Unloads the status window; nothing happens when it is not loaded.
    void UnloadStatusWindow();
    void SetMainWindowNormal();
    // The error window: shown not modal (its load steps run when it was not open), placed over the
    // main window, and given its message.
    void ShowErrorWindow();
    void PlaceErrorWindow();
    void SetErrorMessage(const QString& message);
    // Closes an error window still open from an earlier session.
    void CloseErrorWindow();
    // The program exits: the status, error and log windows close, whatever state they are in.
    void EndSessionWindows();
    // A session has ended (text says how): the desktop is told, when the user is not at the main window.
    // With a link, the notification offers to open it ("Open Link") with the desktop's opener.
    void NotifySessionEnded(const QString& text, const QString& link = QString());
    // Asks whether to trust a server certificate that could not be verified, in a modal window with
    // its facts. True to trust it for this profile.
    bool TrustCertificate(const CertificateFacts& facts);
    // Asks whether to go on unencrypted with a server that refused AUTH TLS, in a modal window.
    SendUnencryptedAnswer AskToSendUnencrypted();
    // SFTP's questions: whether to trust an unknown host key, and a key file's passphrase (empty when
    // the user gave none).
    bool TrustHostKey(const UnknownHostKey& hostKey);
    QString AskKeyPassphrase(const QString& keyFile);
    void HandOverSession(SessionHandle* session);
    SessionHandle* HandedOverSession() const { return session; }

private:
    // The session the status and error windows act on.
    SessionHandle* session = nullptr;
};
