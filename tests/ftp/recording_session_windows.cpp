#include "recording_session_windows.h"

RecordingSessionWindows::RecordingSessionWindows()
{
    SetCurrentSessionWindows(this);
}

RecordingSessionWindows::~RecordingSessionWindows()
{
    // Another instance may have registered itself since; clearing without this check would take
    // away the one now in use.
    if (CurrentSessionWindows() == this)
        SetCurrentSessionWindows(nullptr);
}

bool RecordingSessionWindows::ConfirmUpload(const QString& /*prompt*/, const QString& /*details*/)
{
    // The question is noted whatever the answer, but its prompt and details are not kept.
    Steps << QStringLiteral("ConfirmUpload");
    return confirmAnswer;
}

void RecordingSessionWindows::SetMainWindowBusyPointer(bool busy)
{
    // The flag becomes part of the name, so a plain list of strings still shows which way the
    // pointer changed.
    Steps << (busy ? QStringLiteral("BusyPointer") : QStringLiteral("DefaultPointer"));
}

void RecordingSessionWindows::MinimiseMainWindow()
{
    Steps << QStringLiteral("MinimiseMainWindow");
}

void RecordingSessionWindows::SetMainWindowEnabled(bool enabled)
{
    Steps << (enabled ? QStringLiteral("EnableMainWindow") : QStringLiteral("DisableMainWindow"));
}

void RecordingSessionWindows::ShowStatusWindow()
{
    Steps << QStringLiteral("ShowStatusWindow");
}

void RecordingSessionWindows::FocusStatusWindow()
{
    Steps << QStringLiteral("FocusStatusWindow");
}

void RecordingSessionWindows::FocusMainWindow()
{
    Steps << QStringLiteral("FocusMainWindow");
}

void RecordingSessionWindows::UnloadStatusWindow()
{
    Steps << QStringLiteral("UnloadStatusWindow");
}

void RecordingSessionWindows::SetMainWindowNormal()
{
    Steps << QStringLiteral("SetMainWindowNormal");
}

void RecordingSessionWindows::ShowErrorWindow()
{
    Steps << QStringLiteral("ShowErrorWindow");
}

void RecordingSessionWindows::PlaceErrorWindow()
{
    Steps << QStringLiteral("PlaceErrorWindow");
}

void RecordingSessionWindows::SetErrorMessage(const QString& message)
{
    Steps << QStringLiteral("SetErrorMessage");
    // Holds the latest message only; Steps shows how often one was set.
    errorMessage = message;
}

void RecordingSessionWindows::EndSessionWindows()
{
    Steps << QStringLiteral("EndSessionWindows");
}

bool RecordingSessionWindows::TrustCertificate(const CertificateFacts& facts)
{
    Steps << QStringLiteral("TrustCertificate");
    // Kept for a refusal too, so a test can check what the user would have been asked.
    askedToTrust << facts;
    return trustAnswer;
}

UnencryptedAnswer RecordingSessionWindows::AskToSendUnencrypted()
{
    Steps << QStringLiteral("AskToSendUnencrypted");
    ++askedToSendUnencrypted;
    return unencryptedAnswer;
}
