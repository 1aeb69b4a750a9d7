// Profile and option edits while the settings file cannot be written: each one says that it failed,
// naming the file, none says that it succeeded, and what was stored before is all still there once the
// folder can be written again.

#include "frm_main_fixture.h"
#include "platform/unwind.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "support/dialog_answerer.h"
#include "support/temp_xdg.h"
#include "support/unwritable_folder.h"
#include "windows/option_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

namespace {

// Alpha and Beta differ in every field, so a value taken from the wrong profile shows up in a
// comparison. The last field is the transfer mode, and Alpha's 1 comes back from EditorFields as
// Binary.
const StoredProfile kAlpha{QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("2121"),
                           QStringLiteral("al"),    QStringLiteral("alpha-pw"),      QStringLiteral("/pub/a"),
                           QStringLiteral("1")};
const StoredProfile kBeta{QStringLiteral("Beta"), QStringLiteral("beta.example"), QStringLiteral("21"),
                          QStringLiteral("be"),   QStringLiteral("beta-pw"),      QStringLiteral("/pub/b"),
                          QStringLiteral("2")};

void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Second half of every failure text here. The two leading blanks part it from the first sentence,
// as in "Entry 'Alpha' Could Not Be Saved!  The Settings File ... Could Not Be Written."
QString NotWritten(const QString& path)
{
    return QStringLiteral("  The Settings File ") + path + QStringLiteral(" Could Not Be Written.");
}

// Folder of the settings file.
QString SettingsFolder(const SettingsStore& store)
{
    return QFileInfo(store.FilePath()).path();
}

class FrmMainStoreFailureTest : public FrmMainTest
{
protected:
    void TearDown() override
    {
        // A failed Exit leaves the option form open, and a failed ASSERT can leave a test early,
        // so the form is closed here, before the base class takes down what it set up.
        if (OptionForm* form = LoadedOptionForm())
            form->close();
        FrmMainTest::TearDown();
    }

    // Has to run while the folder can still be written and before Start. The timeout and the
    // extensions give the failed option edits something they could damage.
    void StoreBoth()
    {
        StoreProfile(kAlpha);
        StoreProfile(kBeta);
        store.SaveValue(kSetupSection, kConnectTimeoutKey, QStringLiteral("45"));
        store.SaveValue(kSetupSection, kAsciiExtensionsKey, QStringLiteral("/txt/md"));
        // Start selects this entry, which is why the edits below act on Alpha without choosing it
        // first.
        store.SaveValue(kSetupSection, kLastServerKey, QStringLiteral("Alpha"));
    }

    // The editor's fields as one line, for comparing before and after.
    std::string EditorFields() const
    {
        // Reads the widgets and not the store, so that text typed but not saved can be told from
        // what the file holds.
        const ProfileEditorControls& e = window->editor;
        // With neither Binary nor ASCII checked the mode counts as 3, which is Auto.
        const QString mode = e.BinaryMode->isChecked() ? QStringLiteral("1")
            : e.ASCIIMode->isChecked()                 ? QStringLiteral("2")
                                                       : QStringLiteral("3");
        return QStringList{e.server_list->currentText(),
                           e.hostname->text(),
                           e.port->text(),
                           e.UserName->text(),
                           e.password->text(),
                           e.startdir->text(),
                           mode}
            .join(QLatin1Char('|'))
            .toStdString();
    }
};

struct EditCase
{
    const char* name;
    // Does the edit; the answers plan what its dialogs are answered.
    std::function<void(frmMain&, DialogAnswerer&)> edit;
    // A function and not a fixed text, because the table is built before any test runs and the
    // path comes from the running test's store.
    std::function<QString(const QString& path)> message;
    // The editor as the failed edit leaves it.
    const char* editorAfter;
};

const EditCase kEditCases[] = {
    {"Save",
     [](frmMain& w, DialogAnswerer&) {
         // The typed host has to survive the failure in the editor, while the snapshot of the
         // store still holds alpha.example.
         w.editor.hostname->setText(QStringLiteral("typed.example"));
         Click(w.save_button);
     },
     [](const QString& path) { return QStringLiteral("Entry 'Alpha' Could Not Be Saved!") + NotWritten(path); },
     "Alpha|typed.example|2121|al|alpha-pw|/pub/a|1"},
    {"Add",
     [](frmMain& w, DialogAnswerer& answers) {
         // The answer is planned before the click, since the click does not return while the input
         // box it opens is waiting.
         answers.Type(QStringLiteral("Gamma"));
         Click(w.add_button);
     },
     [](const QString& path) { return QStringLiteral("Entry 'Gamma' Could Not Be Created!") + NotWritten(path); },
     "Alpha|alpha.example|2121|al|alpha-pw|/pub/a|1"},
    {"Delete",
     [](frmMain& w, DialogAnswerer& answers) {
         // Only a Yes takes the deletion as far as the write that is meant to fail.
         answers.Press(QMessageBox::Yes);
         Click(w.delete_button);
     },
     [](const QString& path) { return QStringLiteral("Entry 'Alpha' Could Not Be Deleted!") + NotWritten(path); },
     "Alpha|alpha.example|2121|al|alpha-pw|/pub/a|1"},
    {"Rename",
     [](frmMain& w, DialogAnswerer& answers) {
         // An unsaved start folder shows that a failed rename neither stores the typed text nor
         // throws it away. The message names the old description, not Zeta.
         w.editor.startdir->setText(QStringLiteral("/typed"));
         answers.Type(QStringLiteral("Zeta"));
         Click(w.Rename);
     },
     [](const QString& path) { return QStringLiteral("Entry 'Alpha' Could Not Be Renamed!") + NotWritten(path); },
     "Alpha|alpha.example|2121|al|alpha-pw|/typed|1"},
};

} // namespace

TEST_F(FrmMainStoreFailureTest, AnEditThatCannotBeWrittenSaysSoAndChangesNothing)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        // The cases share one test, so the settings are emptied and filled again to keep one case
        // from seeing what another left.
        TempXdg::ForTest().Clear();
        StoreBoth();
        frmMain& w = Start();
        ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
        // Taken after Start, so that whatever opening the window may write is not counted against
        // the edit.
        const QString before = Snapshot();
        {
            UnwritableFolder blocked(SettingsFolder(store));
            // If the folder still took writes, the edit would succeed and the checks below would
            // say nothing about failures.
            ASSERT_TRUE(blocked.Holds());
            DialogAnswerer answers;
            c.edit(w, answers);
            EXPECT_EQ(ShownMessage().toStdString(), c.message(store.FilePath()).toStdString());
            EXPECT_EQ(Snapshot(), before);
            EXPECT_EQ(ListedDescriptions().join(QLatin1Char(',')).toStdString(), "Alpha,Beta");
            EXPECT_EQ(EditorFields(), c.editorAfter);
            // Save stays usable, so the user can try again once the folder can be written.
            EXPECT_TRUE(w.save_button->isEnabled());
        }
        // Compared a second time after the block has ended, to catch a write that was held back
        // and reached the file late.
        EXPECT_EQ(Snapshot(), before);
        CloseMessage();
        window.reset();
    }
}

// Unlike the table above, the edits follow one another in a single window, so each one starts from
// whatever the failure before it left behind.
TEST_F(FrmMainStoreFailureTest, AFolderMadeReadOnlyDuringEditsLosesNothing)
{
    StoreBoth();
    frmMain& w = Start();
    const QString before = Snapshot();
    const QString path = store.FilePath();
    QStringList shown;
    {
        UnwritableFolder blocked(SettingsFolder(store));
        ASSERT_TRUE(blocked.Holds());
        DialogAnswerer answers;

        w.editor.hostname->setText(QStringLiteral("fixed.example"));
        Click(w.save_button);
        shown << ShownMessage();

        answers.Type(QStringLiteral("Gamma"));
        Click(w.add_button);
        shown << ShownMessage();

        // The failed Add did not move the selection, so this still renames Alpha.
        answers.Type(QStringLiteral("Zeta"));
        Click(w.Rename);
        shown << ShownMessage();

        // The list holds Alpha and Beta, so index 1 is Beta and the next message has to name that
        // entry.
        w.editor.server_list->setCurrentIndex(1);
        answers.Press(QMessageBox::Yes);
        Click(w.delete_button);
        shown << ShownMessage();

        w.OptionButton->click();
        OptionForm* form = LoadedOptionForm();
        ASSERT_NE(form, nullptr);
        form->ASCIIEntry->setText(QStringLiteral("log"));
        Click(form->AddExtension);
        Click(form->Save);
        shown << ShownMessage();
        // Exit stores the options before it lets the form go, so a failed write has to keep the
        // form open with 99 still in the box.
        form->ConnectSecs->setText(QStringLiteral("99"));
        Click(form->ExitButton);
        shown << ShownMessage();
        // Still open, so that nothing typed there is lost.
        EXPECT_EQ(LoadedOptionForm(), form);
        EXPECT_EQ(form->ConnectSecs->text(), QStringLiteral("99"));

        EXPECT_EQ(Snapshot(), before);
    }
    const QStringList expected = {
        QStringLiteral("Entry 'Alpha' Could Not Be Saved!") + NotWritten(path),
        QStringLiteral("Entry 'Gamma' Could Not Be Created!") + NotWritten(path),
        QStringLiteral("Entry 'Alpha' Could Not Be Renamed!") + NotWritten(path),
        QStringLiteral("Entry 'Beta' Could Not Be Deleted!") + NotWritten(path),
        QStringLiteral("The ASCII Extensions Could Not Be Saved!") + NotWritten(path),
        QStringLiteral("The Options Could Not Be Saved!") + NotWritten(path),
    };
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(ListedDescriptions().join(QLatin1Char(',')).toStdString(), "Alpha,Beta");

    // Writable again: nothing stored before is missing, and the edit that now succeeds is the only change
    // that reaches the file.
    EXPECT_EQ(Snapshot(), before);
    // Coming back to Alpha loads its stored fields again. The fixed.example typed earlier is gone,
    // and this Save changes only the start folder.
    w.editor.server_list->setCurrentIndex(0);
    w.editor.startdir->setText(QStringLiteral("/now"));
    Click(w.save_button);
    EXPECT_EQ(ShownMessage(), QStringLiteral("Entry 'Alpha' Has Been Saved"));
    window.reset();

    // A second store reads the settings anew, so the checks do not lean on anything the fixture's
    // store may hold in memory.
    SettingsStore reread;
    EXPECT_EQ(reread.GetValue(QStringLiteral("Alpha"), kStartdirKey, QString()), QStringLiteral("/now"));
    EXPECT_EQ(reread.GetValue(QStringLiteral("Alpha"), kHostnameKey, QString()), kAlpha.hostname);
    // Passwords are stored encoded, so the value is decoded before it is compared with the plain
    // one.
    EXPECT_EQ(DecodeStoredPassword(reread.GetValue(QStringLiteral("Alpha"), kPasswordKey, QString())), kAlpha.password);
    EXPECT_EQ(reread.GetValue(QStringLiteral("Beta"), kHostnameKey, QString()), kBeta.hostname);
    EXPECT_EQ(DecodeStoredPassword(reread.GetValue(QStringLiteral("Beta"), kPasswordKey, QString())), kBeta.password);
    EXPECT_EQ(reread.GetValue(kSetupSection, kConnectTimeoutKey, QString()), QStringLiteral("45"));
    EXPECT_EQ(reread.GetValue(kSetupSection, kAsciiExtensionsKey, QString()), QStringLiteral("/txt/md"));
    // The failed Add and Rename would have made these names. Neither may be listed, nor have a
    // section of its own.
    for (const QString& never : {QStringLiteral("Gamma"), QStringLiteral("Zeta")}) {
        EXPECT_EQ(reread.GetValue(kServerNamesSection, never, QStringLiteral("missing")), QStringLiteral("missing"));
        EXPECT_TRUE(reread.GetAllValues(never).isEmpty());
    }
    const QString after = Snapshot();
    EXPECT_FALSE(after.contains(QStringLiteral("fixed.example")));
    EXPECT_FALSE(after.contains(QStringLiteral("log")));

    frmMain& again = Start();
    EXPECT_EQ(ListedDescriptions().join(QLatin1Char(',')).toStdString(), "Alpha,Beta");
    EXPECT_EQ(again.editor.password->text(), kAlpha.password);
}

TEST_F(FrmMainStoreFailureTest, ExitThatCannotStoreTheLastServerStillEnds)
{
    StoreBoth();
    frmMain& w = Start();
    // Exit now has Beta to store as the last server. That write fails, so the program ends with
    // Alpha still stored.
    w.editor.server_list->setCurrentIndex(1);
    const QString before = Snapshot();
    {
        UnwritableFolder blocked(SettingsFolder(store));
        ASSERT_TRUE(blocked.Holds());
        Click(w.Exit);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(ProgramExitRequested());
    }
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(store.GetValue(kSetupSection, kLastServerKey, QString()), QStringLiteral("Alpha"));
}
