#include "widget_session_windows.h"

#include "ftp/upload_texts.h"
#include "session/tear_down_text.h"

#include <QMessageBox>

WidgetSessionWindows::WidgetSessionWindows()
    : errorLabel(new QLabel(&errorWindow))
{
    mainWindow.setWindowTitle(QStringLiteral("main"));
    mainWindow.resize(320, 240);
    mainWindow.show();
}

// Blocks in the message box's own event loop until it is answered. An answer other than Yes counts
// as a refusal.
bool WidgetSessionWindows::ConfirmUpload(const QString& prompt, const QString& /*details*/)
{
    Steps << QStringLiteral("ConfirmUpload");
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm This Upload..."), text,
                    QMessageBox::Yes | QMessageBox::No, &mainWindow);
    // Without this, Qt could take tags typed in a profile field for formatting.
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

void WidgetSessionWindows::FocusMainWindow()
{
    Steps << QStringLiteral("FocusMainWindow");
    mainWindow.activateWindow();
    mainWindow.setFocus();
}

void WidgetSessionWindows::HandOverSession(SessionHandle* handedOver)
{
    session = handedOver;
    if (handedOver)
        log.SessionLog.clear();
}

void WidgetSessionWindows::EndSessionWindows()
{
    Steps << QStringLiteral("EndSessionWindows");
    errorWindow.hide();
}

void WidgetSessionWindows::SessionStarted()
{
    Steps << QStringLiteral("SessionStarted");
    mainWindow.setCursor(Qt::WaitCursor);
    mainWindow.showMinimized();
    mainWindow.setEnabled(false);
}

void WidgetSessionWindows::EntryNoted(const QString& localPath, const QString& noteEnding)
{
    AppendFileNote(log, localPath, noteEnding);
}

void WidgetSessionWindows::FileEnded(const FileEnd& file)
{
    if (!file.noteEnding.isEmpty())
        AppendFileNote(log, file.localPath, file.noteEnding);
}

void WidgetSessionWindows::SessionTornDown(const SessionTearDown& tearDown)
{
    Steps << QStringLiteral("SessionTornDown");
    if (tearDown.tellDesktop)
        endNotices << TearDownNoticeText(tearDown);
    mainWindow.showNormal();
    errorWindow.show();
    errorWindow.move(mainWindow.geometry().center() - errorWindow.rect().center());
    errorLabel->setText(ErrorWindowText(tearDown));
    LogAtMessage << log.SessionLog;
}
