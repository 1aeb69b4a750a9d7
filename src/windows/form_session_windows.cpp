#include "windows/form_session_windows.h"

#include "windows/ftp_error.h"
#include "windows/ftp_log.h"
#include "windows/ftp_status.h"
#include "windows/place_window.h"
#include "windows/session_main_window.h"

#include <QWidget>

void FormSessionWindows::ShowStatusWindow()
{
    ::ShowStatusWindow();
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
    ::ShowErrorWindow();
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

void FormSessionWindows::EndSessionWindows()
{
    ::UnloadStatusWindow();
    if (FTPError* errorWindow = LoadedErrorWindow())
        errorWindow->Unload();
    if (FTPLog* logWindow = LoadedLogWindow())
        logWindow->close();
}

void InstallSessionWindows()
{
    static FormSessionWindows windows;
    SetCurrentSessionWindows(&windows);
}
