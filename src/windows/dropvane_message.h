#pragma once

#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The message window: one short text with an OK button. There is at most one; ShowMessage loads it
// or reuses it. OKButton and the close box unload it.
class DropvaneMessage : public QWidget
{
    Q_OBJECT
public:
    QGroupBox* Frame1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* TheMessage = nullptr;
    QPushButton* OKButton = nullptr;

    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend void ShowMessage(const QString& message);
    DropvaneMessage();
    void BuildControls();
};

// The loaded message window, or nullptr; never loads it.
DropvaneMessage* LoadedMessageWindow();

// Shows the text in the message window and returns at once, before the user has read it. A window that
// is open already is brought forward and its text replaced. CR LF pairs break lines.
void ShowMessage(const QString& message);
