#include "platform/twips.h"
#include "platform/unwind.h"
#include "settings/connection_options.h"
#include "settings/legacy_password.h"
#include "settings/profile_password.h"
#include "settings/setting_keys.h"
#include "settings/settings_changes.h"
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

// The profile list and editor of the main window, and the profile routines between them and the store.

namespace {

// The top-left corner of an input box: an eighth of the main window's width right of its left edge and
// an eighth of its height below its top edge (outer sizes, in twips).
QPoint InputBoxTopLeft(const QWidget* mainWindow)
{
    const TwipsPlace outer = OuterPlace(mainWindow);
    return {TwipsToPixels(outer.left + outer.width / 8), TwipsToPixels(outer.top + outer.height / 8)};
}

// Adds a line to what the caller is told, when it asks to be told.
void AddNote(QString* notes, const QString& note)
{
    if (!notes)
        return;
    if (!notes->isEmpty())
        notes->append(QStringLiteral("\r\n"));
    notes->append(note);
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
    editor.hostname->setText(store.GetValue(description, kHostnameKey, kHostnameDefault));
    editor.port->setText(store.GetValue(description, kPortKey, kPortDefault));
    editor.UserName->setText(store.GetValue(description, kUsernameKey, kUsernameDefault));
    const QString storedPassword = store.GetValue(description, kPasswordKey, kPasswordDefault);
    const PasswordReading reading = ReadStoredPassword(storedPassword);
    editor.password->setText(reading.password);
    loadedStoredPassword = storedPassword;
    loadedPasswordReadable = !reading.unreadable;
    writePasswordBox = !reading.unreadable && IsLegacyPasswordForm(storedPassword);
    editor.startdir->setText(store.GetValue(description, kStartdirKey, kStartdirDefault));
    switch (ReadTransferMode(store.GetValue(description, kBinarycheckKey, kBinarycheckDefault))) {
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
    dataConnection = ReadDataConnectionMode(store.GetValue(description, kDataConnectionKey, kDataConnectionDefault));
    encryption = ReadEncryptionMode(store.GetValue(description, kEncryptionKey, kEncryptionDefault));
    trustedCertificate = store.GetValue(description, kTrustedCertificateKey, kTrustedCertificateDefault);
    trustEdited = false;
    loadedDescription = description;
    loadMessage.clear();
    if (reading.unreadable && IsKeyringReference(storedPassword))
        loadMessage = KeyringUnreadableMessage(description, reading.keyring);
    else if (reading.unreadable)
        loadMessage = UnreadablePasswordMessage(description, reading.refusal);
    if (!loadMessage.isEmpty())
        ShowMessage(loadMessage);
}

ProfileSaveResult frmMain::SaveServerProfile(const QString& description, PasswordKeyRefusal* refusal,
                                             QString* keyringNote)
{
    QString storedPassword = loadedStoredPassword;
    bool notProtected = false;
    // An unedited password moves only to the keyring; where the keyring does not take it, it stays as
    // stored, which still reads.
    const bool move
        = !writePasswordBox && loadedPasswordReadable && StoredPasswordWantsMove(description, loadedStoredPassword);
    if (writePasswordBox || move) {
        const PasswordStoring storing = StorePassword(description, editor.password->text());
        // A renamed profile whose entry could not move keeps the entry it has.
        const bool keepsEntry = move && IsKeyringReference(loadedStoredPassword);
        if (!storing.keyringFailure.Ok() && !keepsEntry)
            AddNote(keyringNote, KeptInFileNote(description, storing.keyringFailure));
        if (storing.notProtected && !move) {
            // A password that cannot be protected is never written; the one stored before is kept.
            notProtected = true;
            if (refusal)
                *refusal = storing.refusal;
        } else if (!move || storing.InKeyring()) {
            storedPassword = storing.stored;
        }
    }
    TransferMode mode = TransferMode::Auto;
    if (editor.BinaryMode->isChecked())
        mode = TransferMode::Binary;
    else if (editor.ASCIIMode->isChecked())
        mode = TransferMode::ASCII;

    SettingsChanges changes;
    changes.Save(kServerNamesSection, description, kServerNamesValue)
        .Save(description, kHostnameKey, editor.hostname->text())
        .Save(description, kPortKey, editor.port->text())
        .Save(description, kUsernameKey, editor.UserName->text())
        .Save(description, kPasswordKey, storedPassword)
        .Save(description, kStartdirKey, editor.startdir->text())
        .Save(description, kBinarycheckKey, TransferModeCode(mode))
        .Save(description, kDataConnectionKey, DataConnectionModeCode(dataConnection))
        .Save(description, kEncryptionKey, EncryptionModeCode(encryption));
    if (trustEdited || description != loadedDescription) {
        if (trustedCertificate.isEmpty())
            changes.DeleteKey(description, kTrustedCertificateKey);
        else
            changes.Save(description, kTrustedCertificateKey, trustedCertificate);
    }
    if (!store.Apply(changes)) {
        // Nothing refers to the entry just made.
        if (storedPassword != loadedStoredPassword && IsKeyringReference(storedPassword))
            DeleteKeyringPassword(KeyringReferenceKey(storedPassword));
        return ProfileSaveResult::NotWritten;
    }
    trustEdited = false;
    loadedDescription = description;
    const QString replaced = loadedStoredPassword;
    if (!notProtected) {
        loadedStoredPassword = storedPassword;
        loadedPasswordReadable = true;
        writePasswordBox = false;
    }
    if (replaced != loadedStoredPassword) {
        const KeyringResult forgotten = ForgetUnusedKeyringEntry(store, replaced);
        if (!forgotten.Ok())
            AddNote(keyringNote, KeyringEntryLeftNote(description, KeyringReferenceKey(replaced), forgotten));
    }
    return notProtected ? ProfileSaveResult::PasswordNotProtected : ProfileSaveResult::Saved;
}

bool frmMain::RemoveServerProfile(const QString& description, QString* keyringNote)
{
    const QString storedPassword = store.GetValue(description, kPasswordKey, kPasswordDefault);
    SettingsChanges changes;
    changes.DeleteKey(kServerNamesSection, description);
    // A store written by hand may list a profile under the name of one of the store's own sections;
    // removing that entry must not take the program's options or the profile list with it.
    const bool ownSection = description != kSetupSection && description != kServerNamesSection;
    if (ownSection)
        changes.DeleteSection(description);
    if (!store.Apply(changes))
        return false;
    if (ownSection) {
        const KeyringResult forgotten = ForgetUnusedKeyringEntry(store, storedPassword);
        if (!forgotten.Ok())
            AddNote(keyringNote, KeyringEntryLeftNote(description, KeyringReferenceKey(storedPassword), forgotten));
    }
    return true;
}

void frmMain::SetEditorEnabled(bool on)
{
    // The frames first: a control inside a disabled frame cannot be enabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Frame2, Frame3, save_button, delete_button, Rename, editor.UserName, editor.password, editor.hostname,
             editor.port, editor.startdir, editor.BinaryMode, editor.ASCIIMode, editor.AutoMode, Label1, Label2, Label3,
             Label4, Label6, ConnectionButton})
        widget->setEnabled(on);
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
    trustEdited = false;
    loadedDescription.clear();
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
        writePasswordBox = true;
        dataConnection = kNewProfileDataConnection;
        encryption = kNewProfileEncryption;
        trustedCertificate.clear();
        trustEdited = true;
        if (SaveServerProfile(text) == ProfileSaveResult::NotWritten) {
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
        PasswordKeyRefusal refusal;
        QString keyringNote;
        switch (SaveServerProfile(description, &refusal, &keyringNote)) {
        case ProfileSaveResult::Saved:
            ShowMessage(keyringNote.isEmpty() ? EntrySavedMessage(description)
                                              : EntrySavedMessage(description) + QStringLiteral("\r\n") + keyringNote);
            break;
        case ProfileSaveResult::PasswordNotProtected:
            ShowMessage(PasswordNotProtectedMessage(description, refusal));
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
    QString keyringNote;
    if (answer != QMessageBox::Yes) {
        ShowMessage(kEntryNotDeleted);
    } else if (!RemoveServerProfile(description, &keyringNote)) {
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
        if (!keyringNote.isEmpty())
            ShowMessage(loadMessage.isEmpty() ? keyringNote : keyringNote + QStringLiteral("\r\n") + loadMessage);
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

// The editor, unsaved changes included, goes under the new description. The new entry is on disk before
// the old one goes, so a program ended in between keeps the profile (listed under both names at worst),
// and a rename that cannot be written changes nothing. The editor already holds what is stored now, so
// the new entry is selected without loading it.
void frmMain::RenameEntry(const QString& oldDescription, const QString& newDescription)
{
    PasswordKeyRefusal refusal;
    QString keyringNote;
    const ProfileSaveResult saved = SaveServerProfile(newDescription, &refusal, &keyringNote);
    if (saved == ProfileSaveResult::NotWritten) {
        ShowMessage(EntryNotRenamedMessage(oldDescription, store.FilePath()));
        return;
    }
    const bool sameEntry = newDescription == oldDescription;
    QString oldEntryNote;
    const bool oldRemoved = sameEntry || RemoveServerProfile(oldDescription, &oldEntryNote);
    if (!sameEntry) {
        if (oldRemoved)
            RemoveCurrentEntry();
        ShowEntry(InsertSorted(newDescription));
    }
    editor.hostname->setFocus();
    // One message window shows one text, so everything to tell goes into it together.
    QStringList messages;
    if (!oldRemoved)
        messages.append(OldEntryNotRemovedMessage(newDescription, oldDescription, store.FilePath()));
    else if (saved == ProfileSaveResult::PasswordNotProtected)
        messages.append(PasswordNotProtectedMessage(newDescription, refusal));
    for (const QString& note : {keyringNote, oldEntryNote}) {
        if (!note.isEmpty())
            messages.append(note);
    }
    if (!messages.isEmpty())
        ShowMessage(messages.join(QStringLiteral("\r\n")));
}

void frmMain::OnUserNameLostFocus()
{
    if (!IsAnonymousUserName(editor.UserName->text()))
        return;
    editor.password->setText(store.GetValue(kSetupSection, kAnonymousEmailKey, kAnonymousEmailDefault));
    editor.UserName->setText(QStringLiteral("anonymous"));
    editor.startdir->setFocus();
}
