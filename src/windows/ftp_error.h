#pragma once

#include "session/session_handle.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error window: says why a session ended early. Loading it shuts the session's connections down (see
// SessionHandle::ShutDownConnections). It has no control box; only `cmdOK` closes it.
class FTPError : public QWidget
{
    Q_OBJECT
public:
    ~FTPError() override;

    QLabel* MsgType = nullptr;
    QPlainTextEdit* label1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* ViewLog = nullptr;

    // The message into `label1`; CR LF pairs break lines.
    void SetMessage(const QString& message);
    // Closes the window: cmdOK, and the program's exit.
    void Unload();

    // The session whose log View Log shows.
    void SetSession(SessionHandle* session) { session_ = session; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend FTPError& ShowErrorWindow(SessionHandle* session);
    explicit FTPError(QWidget* mainWindow);
    void BuildControls();
    void Load();

    void OnOKClick();
    void OnViewLogClick();

    bool unloading_ = false;
    SessionHandle* session_ = nullptr;
};

// The open error window, or nullptr.
FTPError* LoadedErrorWindow();
// Shows the error window for the session, not modal. When it is not open its load steps run first; when
// it is open it is brought forward and keeps its state.
FTPError& ShowErrorWindow(SessionHandle* session);
