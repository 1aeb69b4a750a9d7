#include "widget_session_windows.h"

#include <QMessageBox>

WidgetSessionWindows::WidgetSessionWindows()
    : errorLabel(new QLabel(&errorWindow))
{
    mainWindow.setWindowTitle(QStringLiteral("main"));
    mainWindow.resize(320, 240);
    mainWindow.show();
    SetCurrentSessionWindows(this);
}

WidgetSessionWindows::~WidgetSessionWindows()
{
    SetCurrentSessionWindows(nullptr);
}

bool WidgetSessionWindows::ConfirmUpload(const QString& prompt, const QString& /*details*/)
{
    Steps << QStringLiteral("ConfirmUpload");
    QString text = prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm This Upload..."), text,
                    QMessageBox::Yes | QMessageBox::No, &mainWindow);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

void WidgetSessionWindows::SetMainWindowBusyPointer(bool busy)
{
    Steps << (busy ? QStringLiteral("BusyPointer") : QStringLiteral("DefaultPointer"));
    if (busy)
        mainWindow.setCursor(Qt::WaitCursor);
    else
        mainWindow.unsetCursor();
}

void WidgetSessionWindows::MinimiseMainWindow()
{
    Steps << QStringLiteral("MinimiseMainWindow");
    mainWindow.showMinimized();
}

void WidgetSessionWindows::SetMainWindowEnabled(bool enabled)
{
    Steps << (enabled ? QStringLiteral("EnableMainWindow") : QStringLiteral("DisableMainWindow"));
    mainWindow.setEnabled(enabled);
}

void WidgetSessionWindows::ShowStatusWindow()
{
    Steps << QStringLiteral("ShowStatusWindow");
}

void WidgetSessionWindows::FocusStatusWindow()
{
    Steps << QStringLiteral("FocusStatusWindow");
}

void WidgetSessionWindows::FocusMainWindow()
{
    Steps << QStringLiteral("FocusMainWindow");
    mainWindow.activateWindow();
    mainWindow.setFocus();
}

void WidgetSessionWindows::UnloadStatusWindow()
{
    Steps << QStringLiteral("UnloadStatusWindow");
}

void WidgetSessionWindows::SetMainWindowNormal()
{
    Steps << QStringLiteral("SetMainWindowNormal");
    mainWindow.showNormal();
}

void WidgetSessionWindows::ShowErrorWindow()
{
    Steps << QStringLiteral("ShowErrorWindow");
    errorWindow.show();
}

void WidgetSessionWindows::PlaceErrorWindow()
{
    Steps << QStringLiteral("PlaceErrorWindow");
    errorWindow.move(mainWindow.geometry().center() - errorWindow.rect().center());
}

void WidgetSessionWindows::SetErrorMessage(const QString& message)
{
    Steps << QStringLiteral("SetErrorMessage");
    errorLabel->setText(message);
    LogAtMessage << (session ? session->LogText() : QString());
}

void WidgetSessionWindows::EndSessionWindows()
{
    Steps << QStringLiteral("EndSessionWindows");
    errorWindow.hide();
}
