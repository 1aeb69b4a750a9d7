#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class SettingsChanges;

// The options window: the ASCII extension list, the anonymous-login address, the connection time-out,
// the upload verification and the names to leave out of dropped folders, of the "setup" section. `Save` stores the
// list, `ExitButton` everything; the close box stores nothing. At most one is open.
class OptionForm : public QWidget
{
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;
    QLineEdit* ASCIIEntry = nullptr;
    QListWidget* ASCIIList = nullptr;
    QPushButton* AddExtension = nullptr;
    QPushButton* DeleteExtension = nullptr;
    QPushButton* Save = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLineEdit* AnonEmail = nullptr;
    QGroupBox* Frame3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* ConnectSecs = nullptr;
    QPushButton* ExitButton = nullptr;
    // Below the other controls: whether each uploaded file's size on the server is checked.
    QCheckBox* VerifyUploads = nullptr;
    // Below the verification line: names of files and folders that dropped folders leave out.
    QGroupBox* LeaveOutFrame = nullptr;
    QLineEdit* LeaveOut = nullptr;

    // The index of the last entry of ASCIIList whose text equals `text` exactly (case included), or -1.
    int FindExtension(const QString& text) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend void ShowOptionForm();
    OptionForm();
    void BuildControls();
    void Load();
    // The list box is sorted: a new entry goes to its sorted place, after equal ones.
    void InsertSorted(const QString& text);
    QStringList ListedExtensions() const;

    void OnListClick();
    void OnAddExtensionClick();
    void OnDeleteExtensionClick();
    void OnSaveClick();
    void OnExitButtonClick();
    void SaveExtensionList(SettingsChanges& changes) const;
};

// The open options window, or nullptr; never opens it.
OptionForm* LoadedOptionForm();

// Opens the options window, not modal, loading its fields from the store, and places it over the main
// window. While it is open it is only brought forward, not loaded again.
void ShowOptionForm();
