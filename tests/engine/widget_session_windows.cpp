#include "widget_session_windows.h"

#include "ftp/session_state.h"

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

void WidgetSessionWindows::ShowStatusWindow()
{
    Steps << QStringLiteral("ShowStatusWindow");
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
    LogAtMessage << SessionState.SessionLog;
}

void WidgetSessionWindows::EndSessionWindows()
{
    Steps << QStringLiteral("EndSessionWindows");
    errorWindow.hide();
}
