#pragma once

#include <QString>

// What a session asks of the windows that it cannot reach directly (they live above the engine and the
// FTP client, both of which end sessions through teardown). The windows layer implements it and
// registers the implementation when the main window loads.
class SessionWindows
{
public:
    virtual ~SessionWindows() = default;

    // Shows the status window (not modal) for the session that is starting.
    virtual void ShowStatusWindow() = 0;
    virtual void FocusMainWindow() = 0;
    // Unloads the status window; nothing happens when it is not loaded.
    virtual void UnloadStatusWindow() = 0;
    virtual void SetMainWindowNormal() = 0;
    // The error window: shown not modal (its load steps run when it was not open), placed over the
    // main window, and given its message.
    virtual void ShowErrorWindow() = 0;
    virtual void PlaceErrorWindow() = 0;
    virtual void SetErrorMessage(const QString& message) = 0;
    // The program exits: the status, error and log windows close, whatever state they are in.
    virtual void EndSessionWindows() = 0;
};

SessionWindows* CurrentSessionWindows();
void SetCurrentSessionWindows(SessionWindows* windows);
