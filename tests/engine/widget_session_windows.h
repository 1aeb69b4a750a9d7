#pragma once

#include "ftp/session_windows.h"

#include <QLabel>
#include <QStringList>
#include <QWidget>

// Session windows made of plain widgets, standing in for the program's own windows in engine tests: a main window, and
// an error window with its message label. Every request is carried out on the real widgets and noted in Steps; the
// session's log is noted when the message is put. The upload confirmation is a real message box over the main window
// (answer it with DialogAnswerer). Registers itself while it exists.
class WidgetSessionWindows : public SessionWindows
{
public:
    WidgetSessionWindows();
    ~WidgetSessionWindows() override;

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
    void HandOverSession(SessionHandle* handedOver) override { session = handedOver; }

    QWidget mainWindow;
    QWidget errorWindow;
    QLabel* errorLabel;
    QStringList Steps;
    QStringList LogAtMessage;
    QStringList endNotices; // the texts of the ends the desktop would be told of, kept out of Steps
    SessionHandle* session = nullptr; // the one the drop loop handed over last
};
