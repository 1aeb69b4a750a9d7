#include "platform/twips.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "settings/transfer_mode.h"
#include "windows/dropvane_message.h"
#include "windows/frm_main.h"
#include "windows/place_window.h"
#include "windows/profile_list_rules.h"
#include "windows/server_profile_texts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

// The profile list and editor of the main window, and the profile routines between them and the store.

namespace {

// The top-left corner of an input box: an eighth of the main window's width right of its left edge and
// an eighth of its height below its top edge (outer sizes, in twips).
QPoint InputBoxTopLeft(const QWidget* mainWindow)
{
    const TwipsPlace outer = OuterPlace(mainWindow);
    return {TwipsToPixels(outer.left + outer.width / 8), TwipsToPixels(outer.top + outer.height / 8)};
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
    {
        const QSignalBlocker blocker(editor.server_list);
        editor.server_list->setCurrentIndex(index);
    }
    if (index >= 0)
        LoadServerProfile(editor.server_list->itemText(index));
}

void frmMain::LoadServerProfile(const QString& description)
{
    editor.hostname->setText(store.GetValue(description, kHostnameKey, kHostnameDefault));
    editor.port->setText(store.GetValue(description, kPortKey, kPortDefault));
    editor.UserName->setText(store.GetValue(description, kUsernameKey, kUsernameDefault));
    bool unreadable = false;
    editor.password->setText(
        DecodeStoredPassword(store.GetValue(description, kPasswordKey, kPasswordDefault), &unreadable));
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
    if (unreadable) {
        editor.password->clear();
        ShowMessage(UnreadablePasswordMessage(description));
    }
}

bool frmMain::SaveServerProfile(const QString& description)
{
    store.SaveValue(kServerNamesSection, description, kServerNamesValue);
    store.SaveValue(description, kHostnameKey, editor.hostname->text());
    store.SaveValue(description, kPortKey, editor.port->text());
    store.SaveValue(description, kUsernameKey, editor.UserName->text());
    bool failed = false;
    const QString storedPassword = EncodeStoredPassword(editor.password->text(), &failed);
    // A password that cannot be protected is never written, and the one stored before is kept.
    if (!failed)
        store.SaveValue(description, kPasswordKey, storedPassword);
    store.SaveValue(description, kStartdirKey, editor.startdir->text());
    TransferMode mode = TransferMode::Auto;
    if (editor.BinaryMode->isChecked())
        mode = TransferMode::Binary;
    else if (editor.ASCIIMode->isChecked())
        mode = TransferMode::ASCII;
    store.SaveValue(description, kBinarycheckKey, TransferModeCode(mode));
    return !failed;
}

void frmMain::RemoveServerProfile(const QString& description)
{
    store.DeleteKey(kServerNamesSection, description);
    // A store written by hand may list a profile under the name of one of the store's own sections;
    // removing that entry must not take the program's options or the profile list with it.
    if (description != kSetupSection && description != kServerNamesSection)
        store.DeleteSection(description);
}

void frmMain::SetEditorEnabled(bool on)
{
    // The frames first: a control inside a disabled frame cannot be enabled.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             Frame2, Frame3, save_button, delete_button, Rename, editor.UserName, editor.password, editor.hostname,
             editor.port, editor.startdir, editor.BinaryMode, editor.ASCIIMode, editor.AutoMode, Label1, Label2, Label3,
             Label4, Label6})
        widget->setEnabled(on);
}

void frmMain::ClearEditorFields()
{
    editor.hostname->clear();
    editor.UserName->clear();
    editor.password->clear();
    editor.startdir->clear();
    editor.port->setText(QStringLiteral("21"));
}

QString frmMain::AskText(const QString& prompt, const QString& title, const QString& defaultText)
{
    QInputDialog box(this);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowModality(Qt::ApplicationModal);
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
        SelectEntry(InsertSorted(text));
        SetEditorEnabled(true);
        editor.hostname->clear();
        editor.hostname->setFocus();
        editor.UserName->clear();
        editor.password->clear();
        editor.startdir->clear();
        editor.port->setText(QStringLiteral("21"));
        SaveServerProfile(text);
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
    } else if (SaveServerProfile(description)) {
        ShowMessage(EntrySavedMessage(description));
    } else {
        ShowMessage(PasswordNotProtectedMessage(description));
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
    const int answer = question.exec();
    if (ProgramExitRequested())
        return;
    if (answer != QMessageBox::Yes) {
        ShowMessage(kEntryNotDeleted);
    } else {
        RemoveServerProfile(description);
        RemoveCurrentEntry();
        if (editor.server_list->count() > 0) {
            SelectEntry(0);
        } else {
            ClearEditorFields();
            SetEditorEnabled(false);
        }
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
        const QString hostnameCopy = editor.hostname->text();
        const QString portCopy = editor.port->text();
        const QString userNameCopy = editor.UserName->text();
        const QString passwordCopy = editor.password->text();
        const QString startdirCopy = editor.startdir->text();
        QRadioButton* modeCopy = editor.BinaryMode->isChecked() ? editor.BinaryMode
            : editor.ASCIIMode->isChecked()                     ? editor.ASCIIMode
                                                                : editor.AutoMode;

        RemoveServerProfile(oldDescription);
        RemoveCurrentEntry();
        SelectEntry(InsertSorted(text));

        editor.hostname->setText(hostnameCopy);
        editor.hostname->setFocus();
        editor.port->setText(portCopy);
        editor.UserName->setText(userNameCopy);
        editor.password->setText(passwordCopy);
        editor.startdir->setText(startdirCopy);
        modeCopy->setChecked(true);
        if (!SaveServerProfile(text))
            ShowMessage(PasswordNotProtectedMessage(text));
    }
    RepaintImage1();
}

void frmMain::OnUserNameLostFocus()
{
    if (!IsAnonymousUserName(editor.UserName->text()))
        return;
    editor.password->setText(store.GetValue(kSetupSection, kAnonymousEmailKey, kAnonymousEmailDefault));
    editor.UserName->setText(QStringLiteral("anonymous"));
    editor.startdir->setFocus();
}
