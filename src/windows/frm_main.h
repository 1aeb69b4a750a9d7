#pragma once

#include "engine/profile_editor_view.h"
#include "settings/profile_store.h"
#include "settings/server_profile.h"
#include "settings/settings_store.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QFrame;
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

// The main window: the drop target, the profile list and editor, and the buttons that open the options,
// About and help, and end the program. It stays on top of other programs' windows so that files can be
// dragged onto it from anywhere. Other windows find it by its object name "frmMain" (SessionMainWindow)
// and use it as a plain QWidget: setEnabled, setWindowState, setCursor/unsetCursor, and RepaintImage1.
class ProgramSessionWindows;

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

    // The program's windows as the drop loop and its sessions reach them; the editor is this window's.
    ProgramSessionWindows& SessionWindows() { return *sessionWindows_; }

    // The profile routines between the editor and the profile store, which writes each change to the
    // settings file whole or not at all. Loading tells the user when the password could not be read; what
    // saving and removing could not do comes back for the handlers to tell.
    void LoadServerProfile(const QString& description);
    ProfileSaving SaveServerProfile(const QString& description);
    // The profile's keyring entry goes too once no profile refers to it.
    ProfileRemoval RemoveServerProfile(const QString& description);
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
    int Connections() const override;
    bool Reconnect() const override;
    QString WebAddress() const override;
    RemoteFileHandling FileHandling() const override;
    bool TrustCertificate(const QString& fingerprint) override;
    bool StoreNoEncryption() override;
    ConnectionProtocol Protocol() const override;
    QString KeyFile() const override;
    QString KeyPassphrase() const override;
    QString TrustedHostKey() const override;
    bool TrustHostKey(const QString& fingerprint) override;

    QGroupBox* drag_area = nullptr;
    QLabel* Image1 = nullptr;
    // Over the drop area while a drag of files hovers there: a frame in the palette's highlight colour.
    QFrame* DropHover = nullptr;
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
    // "Press Add to make your first server profile.", shown while no profile exists.
    QLabel* FirstProfileHint = nullptr;
    // Opens the Connection Settings window of the profile in the editor.
    QPushButton* ConnectionButton = nullptr;
    ProfileEditorControls editor;

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<ProgramSessionWindows> sessionWindows_;
    void BuildControls();
    void BuildProfileArea();
    void BuildEditorFields();
    // A click on the drop area, Ctrl+O and Ctrl+Shift+O open the file chooser.
    void BuildChooser();
    // The chosen paths go to the drop queue as a drop of them does.
    void OnChooseFiles();
    void OnChooseFolder();
    void ShowDropHover(bool shown);
    void ApplyLayout(bool full);

    QStringList ListEntries() const;
    int InsertSorted(const QString& description);
    void RemoveCurrentEntry();
    void SelectEntry(int index);
    void ShowEntry(int index);
    void RenameEntry(const QString& oldDescription, const QString& newDescription);
    // The working copy as a profile to store under the description.
    ServerProfile EditorProfile(const QString& description) const;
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

    // The options, and through profiles the server profiles.
    SettingsStore store;
    ProfileStore profiles{store};
    // The working copy of the connection settings, which the Connection Settings window edits.
    DataConnectionMode dataConnection = DataConnectionMode::Auto;
    EncryptionMode encryption = EncryptionMode::None;
    QString trustedCertificate;
    int connections = kFewestConnections;
    ConnectionProtocol protocol = ConnectionProtocol::Ftp;
    QString keyFile;
    QString keyPassphrase;
    QString trustedHostKey;
    bool reconnect = false;
    QString webAddress;
    RemoteFileHandling fileHandling;
    // What the editor's working copy was loaded from; editing the password box or the trusted certificate
    // is marked here, and decides what Save writes beyond the fields.
    ProfileOrigin loaded;
    // What loading the profile told the user, if anything.
    QString loadMessage;
    bool exiting = false;
};
