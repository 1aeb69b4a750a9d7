// Adding, saving, deleting and renaming profiles through the real main window, its real input boxes and
// question, and the real settings file.

#include "frm_main_fixture.h"
#include "settings/password_key_file.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "support/dialog_answerer.h"
#include "windows/server_profile_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Alpha carries a non-empty value in each field, a port other than 21 and mode code 1, which the
// window shows as BinaryMode. None of that matches the defaults Add gives a new profile (port 21,
// AutoMode, empty boxes), so a field that failed to load would show up.
const StoredProfile kAlpha{QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("2121"),
                           QStringLiteral("al"),    QStringLiteral("alpha-pw"),      QStringLiteral("/pub/a"),
                           QStringLiteral("1")};
// Beta has no password and the mode code for ASCIIMode. It sorts after Alpha, so with both stored
// the list has Alpha at row 0 and Beta at row 1, which several tests rely on when they select by
// index.
const StoredProfile kBeta{QStringLiteral("Beta"),
                          QStringLiteral("beta.example"),
                          QStringLiteral("21"),
                          QStringLiteral("be"),
                          QString(),
                          QStringLiteral("/pub/b"),
                          QStringLiteral("2")};

void Click(QPushButton* button)
{
    // The mouse event reaches the button as a user's click would, so a disabled button ignores it.
    // The tests that need a disabled button's handler emit clicked() themselves. The handler, with
    // any input box or question it opens, has finished when this returns, so the answer must be
    // prepared before the click and results can be read right after it.
    QTest::mouseClick(button, Qt::LeftButton);
}

// An answer to the Add or Rename input box and the message it must bring.
struct InputBoxCase
{
    // Goes into the failure trace, so a failing pass of the loop can be told from the others.
    const char* name;
    // When true the box is cancelled and typed is not used. It is kept apart from an empty typed
    // text, because pressing OK on an empty box is a second way to end the dialog.
    bool cancel;
    QString typed;
    QString message;
};

// Add and Rename refuse the store's own names alike.
QList<InputBoxCase> ReservedDescriptionCases()
{
    // Each message begins with the name exactly as typed. The same three cases are appended to the
    // Add and the Rename tables, so a change to the reserved names has to hold for both.
    return {
        {"setup", false, QStringLiteral("setup"), QStringLiteral("setup Is Reserved! Specify A Different Name.")},
        {"ServerNames", false, QStringLiteral("ServerNames"),
         QStringLiteral("ServerNames Is Reserved! Specify A Different Name.")},
        {"dummy", false, QStringLiteral("dummy"), QStringLiteral("dummy Is Reserved! Specify A Different Name.")},
    };
}

void Answer(DialogAnswerer& answers, const InputBoxCase& c)
{
    // Only prepares the reply; the box opens later, inside the click. Calling this after the click
    // would be too late.
    if (c.cancel)
        answers.Cancel();
    else
        answers.Type(c.typed);
}

} // namespace

TEST_F(FrmMainTest, AddStoresTheNewProfileWithDefaultsAndEnablesTheEditor)
{
    frmMain& w = Start();
    // With nothing stored the editor is disabled. Checking it here gives the isEnabled checks
    // below their meaning, since the change must come from Add.
    ASSERT_FALSE(w.editor.hostname->isEnabled());

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Home"));
    Click(w.add_button);

    // A fatal assertion, because at(0) on an empty list would abort the whole test program.
    ASSERT_EQ(answers.Seen().size(), 1);
    const SeenDialog& box = answers.Seen().at(0);
    EXPECT_EQ(box.title, QStringLiteral("Adding a new server description"));
    EXPECT_EQ(box.text, QStringLiteral("Type the new entry description:"));
    // Add offers an empty box, while Rename fills in the current description.
    EXPECT_EQ(box.defaultText, QString());
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel")}));
    // The box opens an eighth of the main window's size in from its top left corner. With a frame
    // at (100, 80) of 800 by 600 that is (100 + 100, 80 + 75) = (200, 155). Dividing by 8.0 keeps
    // the fraction for qRound: a width of 804 gives 100.5 and so 101, where integer division would
    // give 100.
    const QRect main = w.frameGeometry();
    EXPECT_EQ(box.geometry.topLeft(),
              QPoint(main.x() + qRound(main.width() / 8.0), main.y() + qRound(main.height() / 8.0)));

    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Home")});
    // The new entry becomes the current one and the editor shows its defaults, ready to be filled
    // in.
    EXPECT_EQ(w.editor.server_list->currentText(), QStringLiteral("Home"));
    EXPECT_EQ(w.editor.hostname->text(), QString());
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("21"));
    EXPECT_EQ(w.editor.UserName->text(), QString());
    EXPECT_EQ(w.editor.password->text(), QString());
    EXPECT_EQ(w.editor.startdir->text(), QString());
    EXPECT_TRUE(w.editor.AutoMode->isChecked());
    EXPECT_TRUE(w.editor.hostname->isEnabled());
    EXPECT_TRUE(w.save_button->isEnabled());
    EXPECT_TRUE(w.Frame2->isEnabled());

    // A profile lives in two places: a key in the list section, whose value is the fixed word
    // "server", and a section named after the description that holds its fields. Add must write
    // both.
    EXPECT_EQ(store.GetValue(kServerNamesSection, QStringLiteral("Home"), QString()), QStringLiteral("server"));
    // The "missing" fallback tells a key stored with an empty value from a key that is absent.
    // With an empty fallback both would read the same and the check would prove nothing.
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kHostnameKey, QStringLiteral("missing")), QString());
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kPortKey, QString()), QStringLiteral("21"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kPasswordKey, QStringLiteral("missing")), QString());
    // Code 3 stands for AutoMode, the button checked above.
    EXPECT_EQ(store.GetValue(QStringLiteral("Home"), kBinarycheckKey, QString()), QStringLiteral("3"));
    EXPECT_EQ(ShownMessage(), QString());
}

TEST_F(FrmMainTest, AddRefusesEmptyAndReservedDescriptionsWithoutWriting)
{
    // Cancelling and pressing OK on an empty box must end alike, with the same message.
    QList<InputBoxCase> cases = {
        {"cancel", true, QString(), QStringLiteral("Entry Not Created.")},
        {"empty", false, QString(), QStringLiteral("Entry Not Created.")},
    };
    cases << ReservedDescriptionCases();
    StoreProfile(kAlpha);
    frmMain& w = Start();
    for (const InputBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same text. Without closing the message, the second could
        // pass on what the first left on screen.
        CloseMessage();
        // Taken before the click in each pass, so a write is pinned to the case that caused it.
        const QString before = Snapshot();
        DialogAnswerer answers;
        Answer(answers, c);
        Click(w.add_button);
        EXPECT_EQ(ShownMessage(), c.message);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Alpha")});
    }
}

TEST_F(FrmMainTest, AddOfAListedDescriptionSelectsAndReloadsIt)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
    // Alpha is already selected, so adding "Alpha" does not change the selection. The unsaved text
    // shows whether the profile is reloaded all the same: code that loaded only on a change of
    // selection would leave it in the box.
    w.editor.hostname->setText(QStringLiteral("unsaved.example"));
    // One snapshot serves both passes, because neither the edit above nor a refused Add may write
    // to the store.
    const QString before = Snapshot();

    struct Case
    {
        QString typed;
        QString hostname;
    };
    // The first pass reloads the entry that is already current, the second moves the selection to
    // another one. Both still end with the refusal message, though the window has changed.
    for (const Case& c :
         {Case{QStringLiteral("Alpha"), kAlpha.hostname}, Case{QStringLiteral("Beta"), kBeta.hostname}}) {
        SCOPED_TRACE(c.typed.toStdString());
        DialogAnswerer answers;
        answers.Type(c.typed);
        Click(w.add_button);
        EXPECT_EQ(w.editor.server_list->currentText(), c.typed);
        EXPECT_EQ(w.editor.hostname->text(), c.hostname);
        EXPECT_EQ(ShownMessage(), c.typed + QStringLiteral(" Already Exists! Specify A Different Name."));
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(FrmMainTest, DescriptionsThatDifferOnlyInCaseAreTwoProfiles)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    DialogAnswerer answers;
    answers.Type(QStringLiteral("alpha"));
    Click(w.add_button);

    // The two compare equal when case is ignored, and the upper case form then comes first.
    EXPECT_EQ(ListedDescriptions(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha")}));
    EXPECT_EQ(w.editor.server_list->currentText(), QStringLiteral("alpha"));
    // Add writes an empty hostname for "alpha". If the store took section names without regard to
    // case, that write would wipe Alpha's hostname, so its survival proves the sections are
    // separate.
    EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kHostnameKey, QString()), kAlpha.hostname);
    EXPECT_EQ(store.GetValue(QStringLiteral("alpha"), kHostnameKey, QStringLiteral("missing")), QString());
}

TEST_F(FrmMainTest, ThreeSpacesAreAcceptedByAddButSaveCallsThemBlankAndStartsAdd)
{
    frmMain& w = Start();
    {
        DialogAnswerer answers;
        // Three spaces are neither empty nor a reserved name, so Add takes them as a description.
        // Only Save looks at the text as blank.
        answers.Type(QStringLiteral("   "));
        Click(w.add_button);
    }
    ASSERT_EQ(ListedDescriptions(), QStringList{QStringLiteral("   ")});
    // A usable hostname rules out the hostname refusal, leaving the blank description as the
    // reason for Save to stop.
    w.editor.hostname->setText(QStringLiteral("host.example"));

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Real"));
    Click(w.save_button);

    // One click on Save leads to Add's input box, where "Real" is typed, and the new profile is
    // stored before the click returns. The first answerer ended with its block above, so this one
    // counts only its own box.
    ASSERT_EQ(answers.Seen().size(), 1);
    EXPECT_EQ(answers.Seen().at(0).title, QStringLiteral("Adding a new server description"));
    // Add ends without a message of its own, so the blank-description message is the one still shown.
    EXPECT_EQ(ShownMessage(),
              QStringLiteral("The Server Description Cannot Be Blank! The 'Add A New Server' "
                             "Dialog Will Be Started"));
    EXPECT_EQ(ListedDescriptions(), (QStringList{QStringLiteral("   "), QStringLiteral("Real")}));
    // Save stops before writing, so "host.example" is lost and the blank entry keeps the empty
    // hostname Add gave it.
    EXPECT_EQ(store.GetValue(QStringLiteral("   "), kHostnameKey, QStringLiteral("missing")), QString());
}

TEST_F(FrmMainTest, SaveOnAnEmptyListStartsAdd)
{
    frmMain& w = Start();
    DialogAnswerer answers;
    // Cancelling ends Add with its own message, which the last check uses to show that Add really
    // ran.
    answers.Cancel();
    // The button is disabled while the list is empty; its handler still holds the rule.
    emit w.save_button->clicked();
    ASSERT_EQ(answers.Seen().size(), 1);
    EXPECT_EQ(answers.Seen().at(0).title, QStringLiteral("Adding a new server description"));
    EXPECT_EQ(ShownMessage(), QStringLiteral("Entry Not Created."));
}

TEST_F(FrmMainTest, SaveRefusesABlankHostnameOrPort)
{
    struct Case
    {
        const char* name;
        QString hostname;
        QString port;
        QString message;
        // What the port box must hold after the refusal; it differs from the typed port only in
        // the blank port case.
        QString portAfter;
        // Object name of the box that must receive the focus, so the user can correct the entry at
        // once.
        const char* focused;
    };
    // Text made of spaces counts as blank, just like empty text. The port case uses a valid
    // hostname, so the hostname refusal cannot be what stops it.
    const Case cases[] = {
        {"blank hostname", QStringLiteral("   "), QStringLiteral("21"),
         QStringLiteral(
             "The Hostname Cannot Be Blank!  Please Enter A Valid Hostname Or IP Address In The Hostname Box"),
         QStringLiteral("21"), "hostname"},
        {"empty hostname", QString(), QStringLiteral("21"),
         QStringLiteral(
             "The Hostname Cannot Be Blank!  Please Enter A Valid Hostname Or IP Address In The Hostname Box"),
         QStringLiteral("21"), "hostname"},
        {"blank port", QStringLiteral("h.example"), QStringLiteral("  "),
         QStringLiteral(
             "The Port Address Cannot Be Blank!  Please Enter A Valid Port Number (Default 21) In The Port Box"),
         QStringLiteral("21"), "port"},
    };
    StoreProfile(kAlpha);
    frmMain& w = Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Snapshot();
        w.editor.hostname->setText(c.hostname);
        w.editor.port->setText(c.port);
        // Moves the focus off the edit boxes first. The second case expects the same box as the
        // first, and would otherwise prove nothing if the focus had simply stayed there.
        w.Frame1->setFocus();
        Click(w.save_button);
        EXPECT_EQ(ShownMessage(), c.message);
        // Two spaces turn into "21" in the box only. The snapshot check below shows that the
        // default is not stored until a later Save succeeds.
        EXPECT_EQ(w.editor.port->text(), c.portAfter);
        // QWidget::focusWidget() gives the child that last took the focus within this window, even
        // when the window is not the active one, so the check does not depend on window
        // activation.
        ASSERT_NE(w.focusWidget(), nullptr);
        EXPECT_EQ(w.focusWidget()->objectName(), QLatin1String(c.focused));
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(FrmMainTest, SaveWritesTheEditorAsItStands)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    // Pairs each radio button's object name with the code stored for it.
    const std::pair<const char*, QString> modes[]
        = {{"BinaryMode", QStringLiteral("1")}, {"ASCIIMode", QStringLiteral("2")}, {"AutoMode", QStringLiteral("3")}};
    for (const auto& [mode, code] : modes) {
        SCOPED_TRACE(mode);
        // Save refuses only blank text. Surrounding spaces are stored untrimmed, and "abc" is
        // accepted as a port because nothing here tests for a number.
        w.editor.hostname->setText(QStringLiteral(" host.example "));
        w.editor.port->setText(QStringLiteral("abc"));
        w.editor.UserName->setText(QStringLiteral(" user "));
        w.editor.password->setText(QStringLiteral("s3cret pass"));
        w.editor.startdir->setText(QString());
        // Checking one button unchecks the others in its group, so each pass replaces the mode of
        // the pass before.
        w.findChild<QRadioButton*>(QLatin1String(mode))->setChecked(true);
        Click(w.save_button);

        EXPECT_EQ(ShownMessage(), QStringLiteral("Entry 'Alpha' Has Been Saved"));
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kHostnameKey, QString()), QStringLiteral(" host.example "));
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kPortKey, QString()), QStringLiteral("abc"));
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kUsernameKey, QString()), QStringLiteral(" user "));
        // An empty start folder is a valid value and must be stored as such, not left out.
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kStartdirKey, QStringLiteral("missing")), QString());
        EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kBinarycheckKey, QString()), code);
        // The password is the one field not stored as typed, so it is compared after decoding.
        const QString storedPassword = store.GetValue(QStringLiteral("Alpha"), kPasswordKey, QString());
        EXPECT_EQ(DecodeStoredPassword(storedPassword), QStringLiteral("s3cret pass"));
        // Searches the whole snapshot rather than one key, so the plain text must not turn up
        // under another name either.
        EXPECT_FALSE(Snapshot().contains(QStringLiteral("s3cret")));
    }
}

TEST_F(FrmMainTest, SaveKeepsTheStoredPasswordWhenItCannotBeProtected)
{
    // The old value to be kept is an empty password. The final check therefore expects an empty
    // string and not "missing".
    StoredProfile profile = kBeta;
    profile.password = QString();
    StoreProfile(profile);
    // A key file of the wrong size is damaged: it is neither used nor replaced.
    QDir().mkpath(PasswordKeyFolder());
    // Folder and key file are limited to their owner, which leaves the size as the thing that
    // makes the key unusable here.
    ASSERT_TRUE(QFile::setPermissions(PasswordKeyFolder(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile key(PasswordKeyFilePath());
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    key.write("short");
    // Closing writes out the buffered five bytes, so the window finds the short file and not an
    // empty one.
    key.close();
    ASSERT_TRUE(key.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    frmMain& w = Start();
    w.editor.password->setText(QStringLiteral("typed-secret"));
    Click(w.save_button);

    EXPECT_EQ(ShownMessage(), PasswordNotProtectedMessage(QStringLiteral("Beta")));
    // The typed password is given up rather than stored in plain form. The user learns of it from
    // the message, and the key keeps its earlier empty value.
    EXPECT_EQ(store.GetValue(QStringLiteral("Beta"), kPasswordKey, QStringLiteral("missing")), QString());
    EXPECT_FALSE(Snapshot().contains(QStringLiteral("typed-secret")));
}

TEST_F(FrmMainTest, DeleteAnsweredYesRemovesTheProfileAndSelectsTheFirst)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    // Deleting the second row makes the selection afterwards meaningful: it has to move to row 0.
    w.editor.server_list->setCurrentIndex(1);
    ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Beta"));

    DialogAnswerer answers;
    answers.Press(QMessageBox::Yes);
    Click(w.delete_button);

    ASSERT_EQ(answers.Seen().size(), 1);
    const SeenDialog& question = answers.Seen().at(0);
    EXPECT_EQ(question.title, QStringLiteral("Confirmation Requested"));
    EXPECT_EQ(question.text, QStringLiteral("Delete Entry 'Beta'?"));
    EXPECT_EQ(question.iconKind, QStringLiteral("question"));
    // Compared without regard to order, because Qt arranges message box buttons to suit the
    // platform's style.
    EXPECT_EQ(question.buttons.size(), 2);
    EXPECT_TRUE(question.buttons.contains(QStringLiteral("Yes")));
    EXPECT_TRUE(question.buttons.contains(QStringLiteral("No")));

    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
    // The editor must follow the new selection, or a later Save would write Beta's fields into
    // Alpha.
    EXPECT_EQ(w.editor.hostname->text(), kAlpha.hostname);
    // Both places that hold a profile must be cleared: the key in the list section here and the
    // profile's own section below.
    EXPECT_EQ(store.GetValue(kServerNamesSection, QStringLiteral("Beta"), QStringLiteral("missing")),
              QStringLiteral("missing"));
    EXPECT_TRUE(store.GetAllValues(QStringLiteral("Beta")).isEmpty());
    EXPECT_EQ(ShownMessage(), QString());
}

TEST_F(FrmMainTest, DeletingAnEntryNamedLikeTheStoresOwnSectionsKeepsThoseSections)
{
    // A store written by hand can list profiles named after the options section or the list itself.
    store.SaveValue(kSetupSection, kConnectTimeoutKey, QStringLiteral("45"));
    // Written straight to the store, since Add and Rename refuse the store's own names.
    for (const QString& description : {kSetupSection, kServerNamesSection}) {
        SCOPED_TRACE(description.toStdString());
        store.SaveValue(kServerNamesSection, description, kServerNamesValue);
    }
    store.SaveValue(kServerNamesSection, QStringLiteral("Alpha"), kServerNamesValue);
    frmMain& w = Start();

    for (const QString& description : {kSetupSection, kServerNamesSection}) {
        SCOPED_TRACE(description.toStdString());
        // The row is looked up in each pass because a deletion shifts the rows after it. findText
        // matches the whole text with its case by default.
        w.editor.server_list->setCurrentIndex(w.editor.server_list->findText(description));
        ASSERT_EQ(w.editor.server_list->currentText(), description);
        DialogAnswerer answers;
        answers.Press(QMessageBox::Yes);
        Click(w.delete_button);
        EXPECT_EQ(w.editor.server_list->findText(description), -1);
    }

    // Deleting a profile normally removes the section of the same name. For these two entries that
    // would take the saved options or the whole list, Alpha included, so only the list key may go.
    EXPECT_EQ(store.GetValue(kSetupSection, kConnectTimeoutKey, QString()), QStringLiteral("45"));
    EXPECT_EQ(store.GetValue(kServerNamesSection, QStringLiteral("Alpha"), QString()), kServerNamesValue);
    EXPECT_EQ(store.GetValue(kServerNamesSection, kSetupSection, QStringLiteral("missing")), QStringLiteral("missing"));
    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Alpha")});
}

TEST_F(FrmMainTest, DeleteAnsweredNoChangesNothing)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    const QString before = Snapshot();
    DialogAnswerer answers;
    answers.Press(QMessageBox::No);
    Click(w.delete_button);
    EXPECT_EQ(ShownMessage(), QStringLiteral("Entry Not Deleted."));
    // An equal snapshot covers the list key and the profile's section at once.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Alpha")});
}

TEST_F(FrmMainTest, DeletingTheOnlyEntryEmptiesAndDisablesTheEditorUntilAdd)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    // Alpha's code selects BinaryMode. That differs from Add's default and makes both mode checks
    // below telling.
    ASSERT_TRUE(w.editor.BinaryMode->isChecked());
    {
        DialogAnswerer answers;
        answers.Press(QMessageBox::Yes);
        Click(w.delete_button);
    }
    EXPECT_TRUE(ListedDescriptions().isEmpty());
    EXPECT_EQ(w.editor.hostname->text(), QString());
    EXPECT_EQ(w.editor.UserName->text(), QString());
    EXPECT_EQ(w.editor.password->text(), QString());
    EXPECT_EQ(w.editor.startdir->text(), QString());
    // The port falls back to 21 while the other text boxes are emptied.
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("21"));
    // The mode is not reset by the deletion; it stays as the last profile had it until another one
    // is loaded.
    EXPECT_TRUE(w.editor.BinaryMode->isChecked());
    // The casts give the list a single element type, as its members are of different widget
    // classes.
    for (QWidget* control : {static_cast<QWidget*>(w.editor.hostname), static_cast<QWidget*>(w.save_button),
                             static_cast<QWidget*>(w.Rename), static_cast<QWidget*>(w.editor.AutoMode)})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Add has to stay usable, as it is the way out of the empty state.
    EXPECT_TRUE(w.add_button->isEnabled());
    EXPECT_TRUE(w.editor.server_list->isEnabled());

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Again"));
    Click(w.add_button);
    EXPECT_TRUE(w.editor.hostname->isEnabled());
    EXPECT_TRUE(w.save_button->isEnabled());
    // Add loads the new profile's own mode, so the BinaryMode left over from the deleted entry
    // does not carry into it.
    EXPECT_TRUE(w.editor.AutoMode->isChecked());
}

TEST_F(FrmMainTest, DeleteAndRenameOnAnEmptyListOnlyTellTheUser)
{
    frmMain& w = Start();
    const QString before = Snapshot();
    DialogAnswerer noDialogs;
    // On an empty list both buttons are disabled and would ignore a mouse click, so the signal is
    // emitted directly to reach the handlers.
    emit w.delete_button->clicked();
    EXPECT_EQ(ShownMessage(), QStringLiteral("No Entries To Delete!"));
    emit w.Rename->clicked();
    EXPECT_EQ(ShownMessage(), QStringLiteral("No Entries To Rename!"));
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FrmMainTest, RenameMovesTheEditorContentsToTheNewDescription)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
    // This edit and the mode below are never saved. Rename stores what the editor shows under the
    // new description, so they must turn up there although Alpha's section still has the old
    // values when the click begins.
    w.editor.hostname->setText(QStringLiteral("edited.example"));
    w.editor.ASCIIMode->setChecked(true);

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);

    ASSERT_EQ(answers.Seen().size(), 1);
    EXPECT_EQ(answers.Seen().at(0).title, QStringLiteral("Renaming a server description"));
    // The prompt quotes the current description, and the box starts with it so that a small
    // correction needs little typing.
    EXPECT_EQ(answers.Seen().at(0).text, QStringLiteral("Type the new entry description for: \r\n\r\nAlpha"));
    EXPECT_EQ(answers.Seen().at(0).defaultText, QStringLiteral("Alpha"));

    // The old entry is gone and the new one stands at its sorted place, after Beta, with the
    // selection following it from row 0 to row 1.
    EXPECT_EQ(ListedDescriptions(), (QStringList{QStringLiteral("Beta"), QStringLiteral("Zeta")}));
    EXPECT_EQ(w.editor.server_list->currentText(), QStringLiteral("Zeta"));
    EXPECT_EQ(w.editor.hostname->text(), QStringLiteral("edited.example"));
    EXPECT_EQ(w.editor.password->text(), kAlpha.password);
    EXPECT_TRUE(w.editor.ASCIIMode->isChecked());
    EXPECT_EQ(w.focusWidget(), w.editor.hostname);

    // A rename must leave nothing behind: neither the old section nor its key in the list.
    EXPECT_TRUE(store.GetAllValues(QStringLiteral("Alpha")).isEmpty());
    EXPECT_EQ(store.GetValue(kServerNamesSection, QStringLiteral("Alpha"), QStringLiteral("missing")),
              QStringLiteral("missing"));
    EXPECT_EQ(store.GetValue(QStringLiteral("Zeta"), kHostnameKey, QString()), QStringLiteral("edited.example"));
    // Fields the user did not touch come across with their loaded values.
    EXPECT_EQ(store.GetValue(QStringLiteral("Zeta"), kPortKey, QString()), kAlpha.port);
    EXPECT_EQ(store.GetValue(QStringLiteral("Zeta"), kStartdirKey, QString()), kAlpha.startdir);
    // The edited mode wins over Alpha's stored code 1.
    EXPECT_EQ(store.GetValue(QStringLiteral("Zeta"), kBinarycheckKey, QString()), QStringLiteral("2"));
    EXPECT_EQ(DecodeStoredPassword(store.GetValue(QStringLiteral("Zeta"), kPasswordKey, QString())), kAlpha.password);
}

TEST_F(FrmMainTest, RenameToItsOwnDescriptionStoresTheEditorAgain)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    w.editor.startdir->setText(QStringLiteral("/incoming"));
    DialogAnswerer answers;
    // The entry's own description is not refused as already existing; only another entry's is.
    answers.Type(QStringLiteral("Alpha"));
    Click(w.Rename);
    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Alpha")});
    EXPECT_EQ(store.GetValue(QStringLiteral("Alpha"), kStartdirKey, QString()), QStringLiteral("/incoming"));
    // A rename removes the old description and stores the new one. Here they are the same, so
    // removing the old one last would delete the profile just written.
    EXPECT_EQ(store.GetValue(kServerNamesSection, QStringLiteral("Alpha"), QString()), QStringLiteral("server"));
}

TEST_F(FrmMainTest, RenameRefusals)
{
    QList<InputBoxCase> cases = {
        {"cancel", true, QString(), QStringLiteral("Entry Not Renamed.")},
        {"empty", false, QString(), QStringLiteral("Entry Not Renamed.")},
        {"other entry", false, QStringLiteral("Beta"),
         QStringLiteral("Beta Already Exists! Specify A Different Name.")},
    };
    cases << ReservedDescriptionCases();
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    // A refused rename keeps unsaved edits, unlike Add, which reloads the profile when the typed
    // description is already listed.
    w.editor.hostname->setText(QStringLiteral("unsaved.example"));
    for (const InputBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = Snapshot();
        DialogAnswerer answers;
        Answer(answers, c);
        Click(w.Rename);
        EXPECT_EQ(ShownMessage(), c.message);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(ListedDescriptions(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        // Typing "Beta" must not select Beta either; the user stays on the entry being renamed.
        EXPECT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
        EXPECT_EQ(w.editor.hostname->text(), QStringLiteral("unsaved.example"));
    }
}

// A first run says how to begin, in the editor's frame, clear of every control there; the line goes once
// a profile exists and comes back when the last one is deleted.
TEST_F(FrmMainTest, TheFirstRunsHintShowsWhileNoProfileExists)
{
    frmMain& w = Start();
    const QLabel* hint = w.FirstProfileHint;
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisibleTo(&w));
    EXPECT_EQ(hint->text(), QStringLiteral("Press Add to make your first server profile."));
    EXPECT_EQ(hint->parentWidget(), w.Frame2);
    EXPECT_TRUE(w.Frame2->rect().contains(hint->geometry()));
    for (const QWidget* control : w.Frame2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != hint && control->isVisibleTo(&w)) {
            EXPECT_FALSE(control->geometry().intersects(hint->geometry())) << control->objectName().toStdString();
        }
    }
    // Read in full, not cut, and in the text's own colour although the editor around it is disabled.
    const QRect needed = hint->fontMetrics().boundingRect(hint->contentsRect(), Qt::TextWordWrap, hint->text());
    EXPECT_LE(needed.height(), hint->contentsRect().height());
    EXPECT_LE(needed.width(), hint->contentsRect().width());
    EXPECT_EQ(hint->palette().color(QPalette::Disabled, QPalette::WindowText),
              hint->palette().color(QPalette::Active, QPalette::WindowText));

    {
        DialogAnswerer answers;
        answers.Type(QStringLiteral("Home"));
        Click(w.add_button);
    }
    EXPECT_EQ(ListedDescriptions(), QStringList{QStringLiteral("Home")});
    EXPECT_FALSE(hint->isVisibleTo(&w));

    {
        DialogAnswerer answers;
        answers.Press(QMessageBox::Yes);
        Click(w.delete_button);
    }
    EXPECT_EQ(ListedDescriptions(), QStringList());
    EXPECT_TRUE(hint->isVisibleTo(&w));
}

TEST_F(FrmMainTest, TheFirstRunsHintIsNotShownWhenAProfileIsStored)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    EXPECT_FALSE(w.FirstProfileHint->isVisibleTo(&w));
}
