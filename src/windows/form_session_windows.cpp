#include "windows/form_session_windows.h"

#include "platform/desktop_notification.h"
#include "platform/event_processing.h"
#include "platform/unwind.h"
#include "windows/certificate_trust_window.h"
#include "windows/desktop_open.h"
#include "windows/details_message_box.h"
#include "windows/form_dialogs.h"
#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"
#include "windows/key_passphrase_question.h"
#include "windows/place_window.h"
#include "windows/session_main_window.h"
#include "windows/unencrypted_question_window.h"

#include <QMessageBox>
#include <QUrl>
#include <QWidget>

namespace {
QString WithLineFeeds(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A session's questions go over the status window: the main window is minimised while a session runs.
QWidget* QuestionParent()
{
    QWidget* parent = LoadedStatusWindow();
    if (!parent || !parent->isVisible())
        parent = SessionMainWindow();
    return parent;
}
} // namespace

bool FormSessionWindows::ConfirmUpload(const QString& prompt, const QString& details)
{
    DetailsMessageBox box(QMessageBox::Question, QStringLiteral("Confirm This Upload..."), WithLineFeeds(prompt),
                          QMessageBox::Yes | QMessageBox::No, SessionMainWindow());
    // A description or path that looks like markup is shown as typed; the details are plain text always.
    box.setTextFormat(Qt::PlainText);
    int answer = QMessageBox::No;
    {
        // What runs while the box fills and waits are event handlers: they must not unwind through it.
        EventHandlerScope handlers;
        // The plan of a drop of many thousand files goes in while the windows stay live; an exit asked
        // for meanwhile ends it before the box opens.
        if (!box.SetDetailsInSlices(WithLineFeeds(details), [] {
                ProcessPendingEvents();
                return !ProgramExitRequested();
            }))
            return false;
        PrepareFormDialog(&box);
        answer = box.exec();
    }
    return answer == QMessageBox::Yes && !ProgramExitRequested();
}

void FormSessionWindows::SetMainWindowBusyPointer(bool busy)
{
    QWidget* mainWindow = SessionMainWindow();
    if (!mainWindow)
        return;
    if (busy)
        mainWindow->setCursor(Qt::WaitCursor);
    else
        mainWindow->unsetCursor();
}

void FormSessionWindows::MinimiseMainWindow()
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->showMinimized();
}

void FormSessionWindows::SetMainWindowEnabled(bool enabled)
{
    if (QWidget* mainWindow = SessionMainWindow())
        mainWindow->setEnabled(enabled);
}

bool FormSessionWindows::MainWindowEnabled() const
{
    const QWidget* mainWindow = SessionMainWindow();
    return !mainWindow || mainWindow->isEnabled();
}

void FormSessionWindows::ShowStatusWindow()
{
    ::ShowStatusWindow(session);
}

void FormSessionWindows::FocusStatusWindow()
{
    if (FTPStatus* statusWindow = LoadedStatusWindow()) {
        statusWindow->activateWindow();
        statusWindow->setFocus();
        statusWindow->repaint();
    }
}

void FormSessionWindows::FocusMainWindow()
{
    if (QWidget* mainWindow = SessionMainWindow()) {
        mainWindow->activateWindow();
        mainWindow->setFocus();
    }
}

void FormSessionWindows::UnloadStatusWindow()
{
    ::UnloadStatusWindow();
}

void FormSessionWindows::SetMainWindowNormal()
{
    SetMainWindowStateNormal();
}

void FormSessionWindows::ShowErrorWindow()
{
    ::ShowErrorWindow(session);
}

void FormSessionWindows::PlaceErrorWindow()
{
    if (FTPError* errorWindow = LoadedErrorWindow())
        PlaceWindow(errorWindow);
}

void FormSessionWindows::SetErrorMessage(const QString& message)
{
    if (FTPError* errorWindow = LoadedErrorWindow())
        errorWindow->SetMessage(message);
}

void FormSessionWindows::CloseErrorWindow()
{
    if (FTPError* errorWindow = LoadedErrorWindow())
        errorWindow->Unload();
}

void FormSessionWindows::EndSessionWindows()
{
    ::UnloadStatusWindow();
    if (FTPError* errorWindow = LoadedErrorWindow())
        errorWindow->Unload();
    if (FTPLog* logWindow = LoadedLogWindow())
        logWindow->close();
}

// Whoever is at the main window sees the end there; the status window being active is no such sign,
// it comes forward by itself with each session.
void FormSessionWindows::NotifySessionEnded(const QString& text, const QString& link)
{
    const QWidget* mainWindow = SessionMainWindow();
    if (mainWindow && mainWindow->isActiveWindow())
        return;
    NotificationAction action;
    if (!link.isEmpty())
        action = {QStringLiteral("Open Link"), [link] { OpenWithDesktop(QUrl(link)); }};
    SendDesktopNotification(text, nullptr, action);
}

bool FormSessionWindows::TrustCertificate(const CertificateFacts& facts)
{
    return AskToTrustCertificate(facts, QuestionParent());
}

bool FormSessionWindows::TrustHostKey(const UnknownHostKey& hostKey)
{
    return AskToTrustHostKey(hostKey, QuestionParent());
}

QString FormSessionWindows::AskKeyPassphrase(const QString& keyFile)
{
    return AskForKeyPassphrase(keyFile, QuestionParent());
}

SendUnencryptedAnswer FormSessionWindows::AskToSendUnencrypted()
{
    return ::AskToSendUnencrypted(QuestionParent());
}

void FormSessionWindows::HandOverSession(SessionHandle* handedOver)
{
    session = handedOver;
    if (FTPStatus* statusWindow = LoadedStatusWindow())
        statusWindow->SetSession(handedOver);
    if (FTPError* errorWindow = LoadedErrorWindow())
        errorWindow->SetSession(handedOver);
}
