#pragma once

#include "ftp/session_windows.h"

#include <QString>
#include <QStringList>

// Session windows without windows, for FTP client tests: every request is noted in Steps, and the
// teardown's message is kept. The upload confirmation gets the answer the test sets. Registers itself
// while it exists.
class RecordingSessionWindows : public SessionWindows
{
public:
    RecordingSessionWindows();
    ~RecordingSessionWindows() override;

    bool ConfirmUpload(const QString& prompt, const QString& details) override;
    void SetMainWindowBusyPointer(bool busy) override;
    void MinimiseMainWindow() override;
    void SetMainWindowEnabled(bool enabled) override;
    void ShowStatusWindow() override;
    void FocusStatusWindow() override;
    void FocusMainWindow() override;
    void UnloadStatusWindow() override;
    void SetMainWindowNormal() override;
    void ShowErrorWindow() override;
    void PlaceErrorWindow() override;
    void SetErrorMessage(const QString& message) override;
    void EndSessionWindows() override;
    void NotifySessionEnded(const QString& text) override { endNotices << text; }
    // Noted with the facts it was shown, and answered with trustAnswer.
    bool TrustCertificate(const CertificateFacts& facts) override;
    // Noted, and answered with unencryptedAnswer.
    UnencryptedAnswer AskToSendUnencrypted() override;

    bool confirmAnswer = true;
    bool trustAnswer = false;
    QList<CertificateFacts> askedToTrust;
    UnencryptedAnswer unencryptedAnswer;
    int askedToSendUnencrypted = 0;
    QStringList Steps;
    QString errorMessage;
    QStringList endNotices; // the texts of the ends the desktop would be told of, kept out of Steps
};
