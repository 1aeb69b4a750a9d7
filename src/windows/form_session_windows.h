#pragma once

#include "ftp/session_windows.h"

// The engine's view of the session windows, over FTPStatus, FTPError and the main window.
class FormSessionWindows : public SessionWindows
{
public:
    bool ConfirmUpload(const QString& prompt, const QString& details) override;
    void SetMainWindowBusyPointer(bool busy) override;
    void MinimiseMainWindow() override;
    void SetMainWindowEnabled(bool enabled) override;
    bool MainWindowEnabled() const override;
    void ShowStatusWindow() override;
    void FocusStatusWindow() override;
    void FocusMainWindow() override;
    void UnloadStatusWindow() override;
    void SetMainWindowNormal() override;
    void ShowErrorWindow() override;
    void PlaceErrorWindow() override;
    void SetErrorMessage(const QString& message) override;
    void CloseErrorWindow() override;
    void EndSessionWindows() override;
    void NotifySessionEnded(const QString& text) override;
    bool TrustCertificate(const CertificateFacts& facts) override;
    UnencryptedAnswer AskToSendUnencrypted() override;
    void HandOverSession(SessionHandle* session) override;
    SessionHandle* HandedOverSession() const { return session; }

private:
    // The session the status and error windows act on, and whose log they show.
    SessionHandle* session = nullptr;
};

// Registers the one FormSessionWindows as the engine's session windows. The main window calls it when
// it loads; calling it again changes nothing.
void InstallSessionWindows();
