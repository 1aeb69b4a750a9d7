#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The error window: says why a session ended early. Loading it shuts both sockets (see
// ShutDownSessionSockets). It has no control box; only `cmdOK` closes it.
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend FTPError& ShowErrorWindow();
    explicit FTPError(QWidget* mainWindow);
    void BuildControls();
    void Load();

    void OnOKClick();
    void OnViewLogClick();

    bool unloading_ = false;
};

// The open error window, or nullptr.
FTPError* LoadedErrorWindow();
// Shows the error window, not modal. When it is not open its load steps run first; when it is open it
// is brought forward and keeps its state.
FTPError& ShowErrorWindow();
