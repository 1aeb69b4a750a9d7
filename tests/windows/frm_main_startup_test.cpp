// The main window's start-up over stores of different contents, the selection rule and the view of the
// editor that a session reads.

#include "engine/profile_editor_view.h"
#include "frm_main_fixture.h"
#include "settings/setting_keys.h"
#include "windows/program_session_windows.h"
#include "windows/server_profile_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Leaves the password empty and defaults to the AutoMode code, so a test states only the values it
// cares about.
StoredProfile Profile(const QString& description, const QString& hostname, const QString& binarycheck = "3")
{
    return {description,         hostname,   QStringLiteral("21"), QStringLiteral("user"), QString(),
            QStringLiteral("/"), binarycheck};
}

// Object names of the controls that need a selected profile, labels and frames included. They are
// looked up with findChild, so renaming a control means changing its entry here too.
const char* const kEditorSet[]
    = {"save_button", "delete_button", "Rename", "UserName", "password", "hostname", "port",   "startdir", "BinaryMode",
       "ASCIIMode",   "AutoMode",      "Label1", "Label2",   "Label3",   "Label4",   "Label6", "Frame2",   "Frame3"};

} // namespace

TEST_F(FrmMainTest, AnEmptyStoreGivesAnEmptyListAndADisabledEditor)
{
    // A remembered server that is no longer listed must not bring back an entry or select
    // anything.
    store.SaveValue(kSetupSection, kLastServerKey, QStringLiteral("Gone"));
    frmMain& w = Start();

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Dropvane! - V 1.5"));
    EXPECT_EQ(w.editor.server_list->count(), 0);
    // A combo box reports -1 when no row is current, so there is no valid index to use here.
    EXPECT_EQ(w.editor.server_list->currentIndex(), -1);
    for (const char* name : kEditorSet) {
        const auto* control = w.findChild<QWidget*>(QLatin1String(name));
        // Stops at a name that matches no control, before the pointer is used on the next line.
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
    }
    // These need no profile, so the user can still add one, change options or leave.
    for (const char* name : {"add_button", "server_list", "OptionButton", "about", "Help", "Exit", "LessMore"})
        EXPECT_TRUE(w.findChild<QWidget*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("21"));
    EXPECT_TRUE(w.editor.AutoMode->isChecked());
    // The placeholder key is written at every start, so the settings file exists from then on.
    EXPECT_EQ(store.GetValue(kServerNamesSection, kDummyKey, QString()), QStringLiteral("server"));
    EXPECT_TRUE(Snapshot().contains(QStringLiteral("dummy=server")));
    EXPECT_EQ(ShownMessage(), QString());
}

TEST_F(FrmMainTest, TheListIsSortedIgnoringCaseAndLeavesOutThePlaceholder)
{
    // Stored out of order, with "bravo" before "Bravo", so the expected order must come from the
    // window and not from the order of writing.
    for (const char* description : {"delta", "Charlie", "alpha", "bravo", "Bravo", "10 net", "_under"})
        StoreProfile(Profile(QLatin1String(description), QStringLiteral("h")));
    store.SaveValue(kServerNamesSection, kDummyKey, kServerNamesValue);
    Start();
    // "_under" before "alpha" shows that the texts are compared in lower case: the underscore
    // comes before "a" but after "Z" in character order. "Bravo" and "bravo" are then equal, and
    // the upper case form goes first.
    EXPECT_EQ(ListedDescriptions(),
              (QStringList{QStringLiteral("10 net"), QStringLiteral("_under"), QStringLiteral("alpha"),
                           QStringLiteral("Bravo"), QStringLiteral("bravo"), QStringLiteral("Charlie"),
                           QStringLiteral("delta")}));
}

TEST_F(FrmMainTest, StartSelectsTheProfileUsedLastOrTheFirst)
{
    struct Case
    {
        const char* name;
        QString lastServer; // null: not stored
        QString selected;
    };
    // The empty and the not stored case differ only in how the text is built: QStringLiteral("")
    // is empty but not null, so the loop saves it, while QString() is null and makes the loop
    // delete the key.
    const Case cases[] = {
        {"stored and listed", QStringLiteral("Beta"), QStringLiteral("Beta")},
        {"deleted elsewhere", QStringLiteral("Omega"), QStringLiteral("Alpha")},
        {"differs in case", QStringLiteral("beta"), QStringLiteral("Alpha")},
        {"empty", QStringLiteral(""), QStringLiteral("Alpha")},
        {"not stored", QString(), QStringLiteral("Alpha")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alpha is stored last, so the fallback to "the first" has to mean the first row of the
        // sorted list and not the first profile written.
        StoreProfile(Profile(QStringLiteral("Gamma"), QStringLiteral("gamma.example")));
        StoreProfile(Profile(QStringLiteral("Beta"), QStringLiteral("beta.example"), QStringLiteral("1")));
        StoreProfile(Profile(QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("2")));
        // The store outlives each pass, so the value of the previous pass has to be removed and
        // not merely left unset.
        if (c.lastServer.isNull())
            store.DeleteKey(kSetupSection, kLastServerKey);
        else
            store.SaveValue(kSetupSection, kLastServerKey, c.lastServer);
        frmMain& w = Start();
        EXPECT_EQ(w.editor.server_list->currentText(), c.selected);
        // Each hostname is the description in lower case plus ".example", so this shows that the
        // selected profile was also loaded into the editor.
        EXPECT_EQ(w.editor.hostname->text(), c.selected.toLower() + QStringLiteral(".example"));
        EXPECT_TRUE(w.editor.hostname->isEnabled());
        // Ends this window before the next pass changes the store and starts another one.
        window.reset();
    }
}

TEST_F(FrmMainTest, ChangingTheSelectionLoadsTheProfileAndDropsUnsavedEdits)
{
    StoreProfile({QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("2100"),
                  QStringLiteral("al"), QStringLiteral("pw-a"), QStringLiteral("/a"), QStringLiteral("1")});
    // The mode code "x" is none of the known ones, and loading it must fall back to AutoMode.
    StoreProfile({QStringLiteral("Beta"), QStringLiteral("beta.example"), QStringLiteral("21"), QStringLiteral("be"),
                  QString(), QStringLiteral("/b"), QStringLiteral("x")});
    frmMain& w = Start();
    ASSERT_EQ(w.editor.password->text(), QStringLiteral("pw-a"));
    // Never saved, so it has to be gone when Alpha is selected again below.
    w.editor.hostname->setText(QStringLiteral("unsaved"));

    w.editor.server_list->setCurrentIndex(1);
    EXPECT_EQ(w.editor.hostname->text(), QStringLiteral("beta.example"));
    EXPECT_EQ(w.editor.UserName->text(), QStringLiteral("be"));
    // Beta has no password, and the box must be emptied so that Alpha's does not stay behind under
    // another server.
    EXPECT_EQ(w.editor.password->text(), QString());
    EXPECT_EQ(w.editor.startdir->text(), QStringLiteral("/b"));
    EXPECT_TRUE(w.editor.AutoMode->isChecked());

    // Coming back reads Alpha from the store again, which shows that leaving it did not save the
    // edit.
    w.editor.server_list->setCurrentIndex(0);
    EXPECT_EQ(w.editor.hostname->text(), QStringLiteral("alpha.example"));
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("2100"));
    EXPECT_TRUE(w.editor.BinaryMode->isChecked());
}

TEST_F(FrmMainTest, AProfileWithoutItsKeysLoadsTheReadDefaults)
{
    // Writes only the list key and no section of its own, so each field has to come from the
    // default used for reading.
    store.SaveValue(kServerNamesSection, QStringLiteral("Bare"), kServerNamesValue);
    frmMain& w = Start();
    // An absent hostname reads as one space, while a stored empty one reads as empty. Save counts
    // both as blank and asks for a hostname.
    EXPECT_EQ(w.editor.hostname->text(), QStringLiteral(" "));
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("21"));
    EXPECT_EQ(w.editor.UserName->text(), QStringLiteral(" "));
    EXPECT_EQ(w.editor.password->text(), QString());
    EXPECT_EQ(w.editor.startdir->text(), QStringLiteral(" "));
    EXPECT_TRUE(w.editor.AutoMode->isChecked());
}

TEST_F(FrmMainTest, AnUnreadableStoredPasswordEmptiesTheBoxAndTellsTheUser)
{
    // Alpha's password is in the box first, so one left over from it would be noticed when Broken
    // is loaded.
    StoreProfile({QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("21"), QStringLiteral("al"),
                  QStringLiteral("pw-a"), QStringLiteral("/a"), QStringLiteral("1")});
    StoreProfile({QStringLiteral("Broken"), QStringLiteral("broken.example"), QStringLiteral("2121"),
                  QStringLiteral("br"), QString(), QStringLiteral("/br"), QStringLiteral("2")});
    // Neither the protected form nor legacy hexadecimal digits.
    store.SaveValue(QStringLiteral("Broken"), kPasswordKey, QStringLiteral("not a password form"));
    frmMain& w = Start();
    ASSERT_EQ(w.editor.password->text(), QStringLiteral("pw-a"));
    // Taken after the start, because the start itself writes the placeholder key.
    const QString before = Snapshot();

    w.editor.server_list->setCurrentIndex(1);
    EXPECT_EQ(w.editor.password->text(), QString());
    EXPECT_EQ(ShownMessage(), UnreadablePasswordMessage(QStringLiteral("Broken")));
    EXPECT_TRUE(ShownMessage().contains(QStringLiteral("'Broken'")));
    // The bad password affects only its own box; the other fields of the profile still load.
    EXPECT_EQ(w.editor.hostname->text(), QStringLiteral("broken.example"));
    EXPECT_EQ(w.editor.port->text(), QStringLiteral("2121"));
    EXPECT_TRUE(w.editor.ASCIIMode->isChecked());
    // The unreadable value stays in the store as it was. Loading reports it but does not clear it.
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FrmMainTest, ASessionReadsTheEditorThroughItsView)
{
    StoreProfile({QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("2100"),
                  QStringLiteral("al"), QStringLiteral("pw-a"), QStringLiteral("/a"), QStringLiteral("2")});
    frmMain& w = Start();
    const ProfileEditorView* view = w.SessionWindows().Editor();
    ASSERT_EQ(view, &w);
    w.editor.hostname->setText(QStringLiteral(" unsaved.example "));
    EXPECT_EQ(view->hostname(), QStringLiteral(" unsaved.example "));
    EXPECT_EQ(view->port(), QStringLiteral("2100"));
    EXPECT_EQ(view->UserName(), QStringLiteral("al"));
    EXPECT_EQ(view->password(), QStringLiteral("pw-a"));
    EXPECT_EQ(view->startdir(), QStringLiteral("/a"));
    EXPECT_EQ(view->server_list(), QStringLiteral("Alpha"));
    EXPECT_FALSE(view->BinaryMode());
    EXPECT_TRUE(view->ASCIIMode());
    EXPECT_FALSE(view->AutoMode());
}

// Every other window shows without taking the activation, but the main window takes it at start, so a
// new user's first keystrokes reach it.
TEST_F(FrmMainTest, TheMainWindowIsActiveAndHoldsTheFocusAfterStart)
{
    StoreProfile(Profile(QStringLiteral("Home"), QStringLiteral("h")));
    frmMain& w = Start();
    // The window system may grant activation some time after the window is shown, so the check
    // polls for up to five seconds while events are processed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &w; }, 5000));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Which control has the focus is left open; it only has to belong to the main window.
    EXPECT_EQ(QApplication::focusWidget()->window(), &w);
}
