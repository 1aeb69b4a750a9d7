#pragma once

#include <QWidget>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

// The About window: the program's title, version and description, credit lines, the home-page link and
// the way to the system information window. While it is open the main window is disabled, so it acts as
// a dialog without being modal. `cmdOK` (also Enter and Esc) closes it; Ctrl+Shift+Alt+P on `cmdOK`
// toggles a picture over the whole window. At most one is open.
class frmAbout : public QWidget
{
    Q_OBJECT
public:
    QLabel* Image1 = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    // The etched rule: a grey line over a white one.
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* lblFirstLine = nullptr;
    QLabel* lblSecondLine = nullptr;
    QLabel* lblHomePage = nullptr;
    QLabel* lblCredit = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;
    QLabel* Image2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend frmAbout& ShowAboutWindow();
    frmAbout();
    void BuildControls();
    void BuildCreditFrame();
    void Load();

    void OnOKClick();
    void OnSysInfoClick();
    void OnHomePageClick();
    void TogglePicture();
};

// The open About window, or nullptr; never opens it.
frmAbout* LoadedAboutWindow();

// Opens the About window, not modal (brings it forward when it is open); the caller places it.
frmAbout& ShowAboutWindow();
