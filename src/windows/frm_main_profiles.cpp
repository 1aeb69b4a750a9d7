#include "platform/twips.h"
#include "platform/unwind.h"
#include "settings/connection_options.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "settings/transfer_mode.h"
#include "windows/dropvane_message.h"
#include "windows/form_dialogs.h"
#include "windows/frm_main.h"
#include "windows/place_window.h"
#include "windows/profile_list_rules.h"
#include "windows/server_profile_texts.h"
#include "windows/settings_write_texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

// The profile list and editor of the main window, and the profile routines between the editor and the
// profile store.

namespace {

// The top-left corner of an input box: an eighth of the main window's width right of its left edge and
// an eighth of its height below its top edge (outer sizes, in twips).
QPoint InputBoxTopLeft(const QWidget* mainWindow)
{
    const TwipsPlace outer = OuterPlace(mainWindow);
    return {TwipsToPixels(outer.left + outer.width / 8), TwipsToPixels(outer.top + outer.height / 8)};
}

// One message window shows one text, so everything to tell goes into it together, a line each.
QString OneMessage(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

void frmMain::OnServerListSelectionChanged(int index)
{
    if (index >= 0)
        LoadServerProfile(editor.server_list->itemText(index));
    RepaintImage1();
}

QStringList frmMain::ListEntries() const
{
    QStringList entries;
    for (int i = 0; i < editor.server_list->count(); ++i)
        entries.append(editor.server_list->itemText(i));
    return entries;
}

// Inserting and removing entries never loads a profile by itself; SelectEntry does.
int frmMain::InsertSorted(const QString& description)
{
    const int index = SortedInsertIndex(ListEntries(), description);
    const QSignalBlocker blocker(editor.server_list);
    editor.server_list->insertItem(index, description);
    return index;
}

void frmMain::RemoveCurrentEntry()
{
    const QSignalBlocker blocker(editor.server_list);
    editor.server_list->removeItem(editor.server_list->currentIndex());
}

void frmMain::SelectEntry(int index)
{
    ShowEntry(index);
    if (index >= 0)
        LoadServerProfile(editor.server_list->itemText(index));
}

// Selects the entry without loading it: the editor keeps what it shows.
void frmMain::ShowEntry(int index)
{
    const QSignalBlocker blocker(editor.server_list);
    editor.server_list->setCurrentIndex(index);
}

void frmMain::LoadServerProfile(const QString& description)
{
    const ProfileReading reading = profiles.Load(description);
    const ServerProfile& profile = reading.profile;
    editor.hostname->setText(profile.hostname);
    editor.port->setText(profile.port);
    editor.UserName->setText(profile.username);
    editor.password->setText(profile.password);
    editor.startdir->setText(profile.startdir);
    switch (profile.transferMode) {
    case TransferMode::Binary:
        editor.BinaryMode->setChecked(true);
        break;
    case TransferMode::ASCII:
        editor.ASCIIMode->setChecked(true);
        break;
    case TransferMode::Auto:
        editor.AutoMode->setChecked(true);
        break;
    }
    dataConnection = profile.dataConnection;
    encryption = profile.encryption;
    trustedCertificate = profile.trustedCertificate;
    connections = profile.connections;
    protocol = profile.protocol;
    keyFile = profile.keyFile;
    keyPassphrase = profile.keyPassphrase;
    trustedHostKey = profile.trustedHostKey;
    reconnect = profile.reconnect;
    webAddress = profile.webAddress;
    fileHandling = profile.fileHandling;
    // After the password box is filled, which by itself would mark it edited.
    loaded = reading.origin;
    loadMessage.clear();
    if (reading.password.unreadable && IsKeyringReference(loaded.storedPassword))
        loadMessage = KeyringUnreadableMessage(description, reading.password.keyring);
    else if (reading.password.unreadable)
        loadMessage = UnreadablePasswordMessage(description, reading.password.refusal);
    if (!loadMessage.isEmpty())
        ShowMessage(loadMessage);
}

ServerProfile frmMain::EditorProfile(const QString& description) const
{
    ServerProfile profile;
    profile.description = description;
    profile.hostname = editor.hostname->text();
    profile.port = editor.port->text();
    profile.username = editor.UserName->text();
    profile.password = editor.password->text();
    profile.startdir = editor.startdir->text();
    if (editor.BinaryMode->isChecked())
        profile.transferMode = TransferMode::Binary;
    else if (editor.ASCIIMode->isChecked())
        profile.transferMode = TransferMode::ASCII;
    else
        profile.transferMode = TransferMode::Auto;
    profile.dataConnection = dataConnection;
    profile.encryption = encryption;
    profile.trustedCertificate = trustedCertificate;
    profile.connections = connections;
    profile.protocol = protocol;
    profile.keyFile = keyFile;
    profile.keyPassphrase = keyPassphrase;
    profile.trustedHostKey = trustedHostKey;
    profile.reconnect = reconnect;
    profile.webAddress = webAddress;
    profile.fileHandling = fileHandling;
    return profile;
}

ProfileSaving frmMain::SaveServerProfile(const QString& description)
{
    return profiles.Save(EditorProfile(description), &loaded);
}

ProfileRemoval frmMain::RemoveServerProfile(const QString& description)
{
    return profiles.Remove(description);
}

void frmMain::SetEditorEnabled(bool on)
{
    // The frames first: a control inside a disabled frame cannot be enabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Frame2, Frame3, save_button, delete_button, Rename, editor.UserName, editor.password, editor.hostname,
             editor.port, editor.startdir, editor.BinaryMode, editor.ASCIIMode, editor.AutoMode, Label1, Label2, Label3,
             Label4, Label6, ConnectionButton})
        widget->setEnabled(on);
    // The editor is off exactly while no profile exists: then the hint says how to begin.
    FirstProfileHint->setVisible(!on);
}

void frmMain::ClearEditorFields()
{
    editor.hostname->clear();
    editor.UserName->clear();
    editor.password->clear();
    editor.startdir->clear();
    editor.port->setText(QStringLiteral("21"));
    dataConnection = ReadDataConnectionMode(kDataConnectionDefault);
    encryption = ReadEncryptionMode(kEncryptionDefault);
    trustedCertificate = kTrustedCertificateDefault;
    connections = ReadConnectionCount(kConnectionsDefault);
    protocol = ReadConnectionProtocol(kProtocolDefault);
    keyFile.clear();
    keyPassphrase.clear();
    trustedHostKey.clear();
    reconnect = ReadSwitch(kReconnectDefault);
    webAddress = kWebAddressDefault;
    fileHandling = {};
    loaded.trustEdited = false;
    loaded.hostKeyTrustEdited = false;
    loaded.description.clear();
}

QString frmMain::AskText(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog box(this);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowModality(Qt::ApplicationModal);
    PrepareFormDialog(&box);
    box.adjustSize();
    box.move(InputBoxTopLeft(this));
    if (box.exec() != QDialog::Accepted)
        return QString();
    return box.textValue();
}

void frmMain::OnAddClick()
{
    const QString text = AskText(kAddPrompt, kAddTitle, QString());
    if (ProgramExitRequested())
        return;
    if (text.isEmpty()) {
        ShowMessage(kEntryNotCreated);
    } else if (IsReservedDescription(text)) {
        ShowMessage(ReservedDescriptionMessage(text));
    } else if (const int existing = ExactEntryIndex(ListEntries(), text); existing >= 0) {
        SelectEntry(existing);
        ShowMessage(AlreadyExistsMessage(text));
    } else {
        const QString previous = editor.server_list->currentText();
        SelectEntry(InsertSorted(text));
        SetEditorEnabled(true);
        editor.hostname->clear();
        editor.hostname->setFocus();
        editor.UserName->clear();
        editor.password->clear();
        editor.startdir->clear();
        editor.port->setText(QStringLiteral("21"));
        // A new profile starts without a password or a trusted certificate, whatever a section left under
        // its name held.
        loaded.writePassword = true;
        dataConnection = kNewProfileDataConnection;
        encryption = kNewProfileEncryption;
        connections = kNewProfileConnections;
        reconnect = kNewProfileReconnect;
        webAddress.clear();
        fileHandling = kNewProfileFileHandling;
        trustedCertificate.clear();
        loaded.trustEdited = true;
        protocol = kNewProfileProtocol;
        keyFile.clear();
        keyPassphrase.clear();
        trustedHostKey.clear();
        loaded.hostKeyTrustEdited = true;
        // Nothing of the profile shown before is this one's.
        loaded.storedKeyPassphrase.clear();
        loaded.keyPassphrase.clear();
        if (SaveServerProfile(text).result == ProfileSaveResult::NotWritten) {
            // The list shows what the store holds: the entry goes again and the one selected before comes
            // back.
            RemoveCurrentEntry();
            if (editor.server_list->count() > 0) {
                SelectEntry(std::max(0, ExactEntryIndex(ListEntries(), previous)));
            } else {
                ClearEditorFields();
                SetEditorEnabled(false);
            }
            ShowMessage(EntryNotCreatedMessage(text, store.FilePath()));
        }
    }
    RepaintImage1();
}

void frmMain::OnSaveClick()
{
    const QString description = editor.server_list->currentText();
    if (editor.server_list->count() == 0 || description.trimmed().isEmpty()) {
        ShowMessage(kBlankDescription);
        OnAddClick();
        return;
    }
    if (editor.hostname->text().trimmed().isEmpty()) {
        ShowMessage(kBlankHostname);
        editor.hostname->setFocus();
    } else if (editor.port->text().trimmed().isEmpty()) {
        ShowMessage(kBlankPort);
        editor.port->setText(QStringLiteral("21"));
        editor.port->setFocus();
    } else {
        const ProfileSaving saving = SaveServerProfile(description);
        switch (saving.result) {
        case ProfileSaveResult::Saved:
            ShowMessage(OneMessage(QStringList{EntrySavedMessage(description)} + saving.notes));
            break;
        case ProfileSaveResult::PasswordNotProtected:
            ShowMessage(PasswordNotProtectedMessage(description, saving.refusal));
            break;
        case ProfileSaveResult::NotWritten:
            ShowMessage(EntryNotSavedMessage(description, store.FilePath()));
            break;
        }
    }
    RepaintImage1();
}

void frmMain::OnDeleteClick()
{
    if (editor.server_list->count() == 0) {
        ShowMessage(kNoEntriesToDelete);
        RepaintImage1();
        return;
    }
    const QString description = editor.server_list->currentText();
    QMessageBox question(QMessageBox::Question, kDeleteTitle, DeleteQuestion(description),
                         QMessageBox::Yes | QMessageBox::No, this);
    PrepareFormDialog(&question);
    const int answer = question.exec();
    if (ProgramExitRequested())
        return;
    if (answer != QMessageBox::Yes) {
        ShowMessage(kEntryNotDeleted);
        RepaintImage1();
        return;
    }
    const ProfileRemoval removal = RemoveServerProfile(description);
    if (!removal.removed) {
        ShowMessage(EntryNotDeletedMessage(description, store.FilePath()));
    } else {
        RemoveCurrentEntry();
        loadMessage.clear();
        if (editor.server_list->count() > 0) {
            SelectEntry(0);
        } else {
            ClearEditorFields();
            SetEditorEnabled(false);
        }
        // Told with what loading the next entry had to say, which would replace it otherwise.
        if (!removal.notes.isEmpty())
            ShowMessage(OneMessage(loadMessage.isEmpty() ? removal.notes : removal.notes + QStringList{loadMessage}));
    }
    RepaintImage1();
}

void frmMain::OnRenameClick()
{
    if (editor.server_list->count() == 0) {
        ShowMessage(kNoEntriesToRename);
        RepaintImage1();
        return;
    }
    const QString oldDescription = editor.server_list->currentText();
    const QString text = AskText(RenamePrompt(oldDescription), kRenameTitle, oldDescription);
    if (ProgramExitRequested())
        return;
    const int existing = ExactEntryIndex(ListEntries(), text);
    if (text.isEmpty()) {
        ShowMessage(kEntryNotRenamed);
    } else if (IsReservedDescription(text)) {
        ShowMessage(ReservedDescriptionMessage(text));
    } else if (existing >= 0 && existing != editor.server_list->currentIndex()) {
        ShowMessage(AlreadyExistsMessage(text));
    } else {
        RenameEntry(oldDescription, text);
    }
    RepaintImage1();
}

// The editor, unsaved changes included, goes under the new description (see ProfileStore::Rename). The
// editor already holds what is stored now, so the new entry is selected without loading it.
void frmMain::RenameEntry(const QString& oldDescription, const QString& newDescription)
{
    const ProfileRenaming renaming = profiles.Rename(oldDescription, EditorProfile(newDescription), &loaded);
    if (renaming.saved == ProfileSaveResult::NotWritten) {
        ShowMessage(EntryNotRenamedMessage(oldDescription, store.FilePath()));
        return;
    }
    if (newDescription != oldDescription) {
        if (renaming.oldRemoved)
            RemoveCurrentEntry();
        ShowEntry(InsertSorted(newDescription));
    }
    editor.hostname->setFocus();
    QStringList messages;
    if (!renaming.oldRemoved)
        messages.append(OldEntryNotRemovedMessage(newDescription, oldDescription, store.FilePath()));
    else if (renaming.saved == ProfileSaveResult::PasswordNotProtected)
        messages.append(PasswordNotProtectedMessage(newDescription, renaming.refusal));
    messages += renaming.notes;
    if (!messages.isEmpty())
        ShowMessage(OneMessage(messages));
}

void frmMain::OnUserNameLostFocus()
{
    if (!IsAnonymousUserName(editor.UserName->text()))
        return;
    editor.password->setText(store.GetValue(kSetupSection, kAnonymousEmailKey, kAnonymousEmailDefault));
    editor.UserName->setText(QStringLiteral("anonymous"));
    editor.startdir->setFocus();
}
