#pragma once

#include "session/session_handle.h"

#include <QWidget>

class QPlainTextEdit;

// The log window: a copy of the session log taken when the user asked for it. It does not follow later
// changes of the log; each request replaces its text.
class FTPLog : public QWidget
{
    Q_OBJECT
public:
    ~FTPLog() override;

    QPlainTextEdit* Text1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend FTPLog& ShowLogWindow();
    FTPLog();
    void Load();
    void FitText1();
};

// The open log window, or nullptr.
FTPLog* LoadedLogWindow();
// Shows the log window, not modal: loads it when it is not open, else brings it forward as it is.
FTPLog& ShowLogWindow();
// What both View Log buttons do: show the log window and put the session's whole log of this moment into
// it, as the windows were told it (ProgramSessionLog); nothing without a session.
void ShowSessionLog(const SessionHandle* session);
