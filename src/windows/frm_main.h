#pragma once

#include "ftp/profile_editor_view.h"
#include "settings/password_key_file.h"
#include "settings/settings_store.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The working copy of the selected profile: the description list and the editor fields.
struct ProfileEditorControls
{
    QComboBox* server_list = nullptr;
    QLineEdit* hostname = nullptr;
    QLineEdit* port = nullptr;
    QLineEdit* UserName = nullptr;
    QLineEdit* password = nullptr;
    QLineEdit* startdir = nullptr;
    QRadioButton* BinaryMode = nullptr;
    QRadioButton* ASCIIMode = nullptr;
    QRadioButton* AutoMode = nullptr;
};

// What SaveServerProfile managed.
enum class ProfileSaveResult
{
    Saved,
    // Saved, except the password, which could not be protected: the one stored before is kept.
    PasswordNotProtected,
    // The settings file could not be written; nothing changed.
    NotWritten,
};

// The main window: the drop target, the profile list and editor, and the buttons that open the options,
// About and help, and end the program. It stays on top of other programs' windows so that files can be
// dragged onto it from anywhere. Other windows find it by its object name "frmMain" (SessionMainWindow)
// and use it as a plain QWidget: setEnabled, setWindowState, setCursor/unsetCursor, and RepaintImage1.
class frmMain : public QWidget, public ProfileEditorView
{
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up: places and shows the window, fills the list and selects the profile used last.
    void Load();

    // Repaints the drop picture at once.
    void RepaintImage1();

    // The profile routines between the editor and the store. Each write reaches the settings file whole or
    // not at all.
    void LoadServerProfile(const QString& description);
    // *refusal says why when the password could not be protected because the key was refused. *keyringNote
    // tells what the desktop keyring did not do (the password then kept in the file, or an old entry left
    // there); it stays empty otherwise.
    ProfileSaveResult SaveServerProfile(const QString& description, PasswordKeyRefusal* refusal = nullptr,
                                        QString* keyringNote = nullptr);
    // False when the settings file could not be written; nothing changed then. The profile's keyring entry
    // goes too once no profile refers to it; *keyringNote tells when it could not.
    bool RemoveServerProfile(const QString& description, QString* keyringNote = nullptr);
    void SetEditorEnabled(bool on);

    // ProfileEditorView: what a session reads, saved or not.
    QString hostname() const override;
    QString port() const override;
    QString UserName() const override;
    QString password() const override;
    QString startdir() const override;
    QString server_list() const override;
    bool BinaryMode() const override;
    bool ASCIIMode() const override;
    bool AutoMode() const override;
    DataConnectionMode DataConnection() const override;
    EncryptionMode Encryption() const override;
    QString TrustedCertificate() const override;
    bool TrustCertificate(const QString& fingerprint) override;

    QGroupBox* drag_area = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* OptionButton = nullptr;
    QPushButton* about = nullptr;
    QPushButton* Help = nullptr;
    QPushButton* Exit = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* LessMore = nullptr;
    QGroupBox* Frame4 = nullptr;
    QPushButton* add_button = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* delete_button = nullptr;
    QPushButton* Rename = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label6 = nullptr;
    QGroupBox* Frame3 = nullptr;
    // Opens the Connection Settings window of the profile in the editor.
    QPushButton* ConnectionButton = nullptr;
    ProfileEditorControls editor;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void BuildProfileArea();
    void BuildEditorFields();
    void ApplyLayout(bool full);

    QStringList ListEntries() const;
    int InsertSorted(const QString& description);
    void RemoveCurrentEntry();
    void SelectEntry(int index);
    void ShowEntry(int index);
    void RenameEntry(const QString& oldDescription, const QString& newDescription);
    void ClearEditorFields();
    QString AskText(const QString& prompt, const QString& title, const QString& defaultText);

    void OnServerListSelectionChanged(int index);
    void OnAddClick();
    void OnSaveClick();
    void OnDeleteClick();
    void OnRenameClick();
    void OnLessMoreClick();
    void OnHelpClick();
    void OnOptionButtonClick();
    void OnAboutClick();
    void OnConnectionButtonClick();
    void OnUserNameLostFocus();
    void OnSocket1Timer();

    SettingsStore store;
    // The working copy of the connection settings, which the Connection Settings window edits.
    DataConnectionMode dataConnection = DataConnectionMode::Auto;
    EncryptionMode encryption = EncryptionMode::None;
    QString trustedCertificate;
    // Whether the editor changed the trusted certificate (forgotten, or reset for a new profile). Only then,
    // or when the profile goes to another section, does Save write it; otherwise the stored one, which a
    // session may have set meanwhile, stays.
    bool trustEdited = false;
    // The section the editor's connection settings were loaded from.
    QString loadedDescription;
    // The password of the loaded profile as stored, and whether saving the profile writes the password box
    // (protected) instead: once the box is edited, or when the stored text is in the old form, which is
    // never written. Otherwise saving keeps the stored text as it is, also one that cannot be read now and
    // that the right key file would still open, or a keyring entry that cannot be read now.
    QString loadedStoredPassword;
    bool writePasswordBox = false;
    // The password box holds the stored password: it may be moved to the keyring, or to an entry named
    // after a new description.
    bool loadedPasswordReadable = false;
    // What loading the profile told the user, if anything.
    QString loadMessage;
    bool exiting = false;
};
