// The profile routines with passwords in a real desktop keyring (gnome-keyring-daemon on a bus of the
// test's own): store, read after a restart, rename, delete, the fallback when no keyring service runs,
// moving a protected password into the keyring, and a locked keyring.

#include "frm_main_fixture.h"
#include "settings/keyring_password.h"
#include "settings/setting_keys.h"
#include "settings/stored_password.h"
#include "support/dialog_answerer.h"
#include "support/keyring_daemon.h"
#include "support/unwritable_folder.h"
#include "windows/server_profile_texts.h"
#include "windows/settings_write_texts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const StoredProfile kAlpha{QStringLiteral("Alpha"), QStringLiteral("alpha.example"), QStringLiteral("21"),
                           QStringLiteral("al"),    QStringLiteral("alpha-pw"),      QStringLiteral("/a"),
                           QStringLiteral("3")};

// The second profile, which the editor loads once Alpha has been deleted.
const StoredProfile kBeta{QStringLiteral("Beta"), QStringLiteral("beta.example"), QStringLiteral("21"),
                          QStringLiteral("be"),   QStringLiteral("beta-pw"),      QStringLiteral("/b"),
                          QStringLiteral("3")};

// Holds a space, a letter outside ASCII and a sign outside Latin-1, so a password that loses
// characters on its way through the keyring or the file does not compare equal.
const QString kTyped = QStringLiteral("typed s3cret \u00e4\u20ac");

void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

class FrmMainKeyringTest : public FrmMainTest
{
protected:
    // The service is a member and so has been set up before this runs; if that failed, the
    // assertion stops the test before its body and prints the reason.
    void SetUp() override { ASSERT_EQ(keyring.Error().toStdString(), std::string()); }

    QString Stored(const QString& description) const
    {
        // The default tells a value that is not there from one that is there and empty: a deleted
        // profile gives "<missing>", an emptied password gives an empty text.
        return store.GetValue(description, kPasswordKey, QStringLiteral("<missing>"));
    }

    static QString InKeyring(const QString& reference, KeyringResult::Status expected = KeyringResult::Status::Done)
    {
        QString password;
        // The status is checked here, so a call that ignores the returned password is still a
        // check, as in those that expect NotFound.
        EXPECT_EQ(ReadKeyringPassword(KeyringReferenceKey(reference), &password).status, expected);
        return password;
    }

    // The program ends and starts again; the keyring service runs on.
    frmMain& Restart()
    {
        CloseMessage();
        window.reset();
        // Dropping the connection makes the new window reach the service afresh, as a new process
        // would. References to the earlier window are no longer valid after a restart.
        ForgetKeyringConnection();
        return Start();
    }

    // Alpha stored in the protected form, the program started and Alpha saved once, which moves its
    // password into the keyring; the saved message is closed. What the file holds for it is returned.
    QString SaveAlphaIntoKeyring()
    {
        // The window stays open for the caller, which goes on with it through the window member.
        StoreProfile(kAlpha);
        Start();
        Click(window->save_button);
        CloseMessage();
        return Stored(QStringLiteral("Alpha"));
    }

    // Types a password into the editor and saves.
    void SaveTyped(frmMain& w, const QString& password)
    {
        w.editor.password->setText(password);
        Click(w.save_button);
    }

    // TearDown destroys the window before the fixture's members go, so the service is still there
    // while the window closes.
    KeyringDaemon keyring;
};

} // namespace

TEST_F(FrmMainKeyringTest, ATypedPasswordGoesToTheKeyringAndNeverToTheSettingsFile)
{
    // The profile starts without a password, so the reference found after the Save can only come
    // from the typed one.
    StoreProfile({kAlpha.description, kAlpha.hostname, kAlpha.port, kAlpha.username, QString(), kAlpha.startdir,
                  kAlpha.binarycheck});
    frmMain& w = Start();
    SaveTyped(w, kTyped);
    EXPECT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));

    const QString reference = Stored(QStringLiteral("Alpha"));
    ASSERT_TRUE(IsKeyringReference(reference)) << reference.toStdString();
    EXPECT_EQ(InKeyring(reference), kTyped);
    EXPECT_FALSE(Snapshot().contains(kTyped));

    frmMain& again = Restart();
    EXPECT_EQ(again.editor.password->text(), kTyped);
    EXPECT_EQ(ShownMessage(), QString());
    // A Save without editing keeps the reference and the entry.
    Click(again.save_button);
    // A newly stored password gets a new reference, so the same reference here shows that the Save
    // did not store the password again.
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), reference);
    EXPECT_EQ(InKeyring(reference), kTyped);
}

TEST_F(FrmMainKeyringTest, ANewPasswordReplacesTheEntryAndTheOldOneGoes)
{
    frmMain& w = Start();
    DialogAnswerer answers;
    // The answer is set before the click, because the click returns only after the button's
    // handler, with its dialog, has finished.
    answers.Type(QStringLiteral("Alpha"));
    Click(w.add_button);
    w.editor.hostname->setText(kAlpha.hostname);
    SaveTyped(w, QStringLiteral("first"));
    const QString first = Stored(QStringLiteral("Alpha"));
    ASSERT_TRUE(IsKeyringReference(first));

    SaveTyped(w, QStringLiteral("second"));
    const QString second = Stored(QStringLiteral("Alpha"));
    ASSERT_TRUE(IsKeyringReference(second));
    // The new password gets an entry of its own instead of overwriting the old one, so the
    // reference in the file has to change with it.
    EXPECT_NE(second, first);
    EXPECT_EQ(InKeyring(second), QStringLiteral("second"));
    InKeyring(first, KeyringResult::Status::NotFound);

    // An emptied password leaves no entry behind.
    SaveTyped(w, QString());
    // The profile still has a password value, but an empty one; a missing value would give
    // "<missing>".
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), QString());
    InKeyring(second, KeyringResult::Status::NotFound);
}

TEST_F(FrmMainKeyringTest, SaveMovesAProtectedPasswordIntoTheKeyring)
{
    StoreProfile(kAlpha);
    // StoreProfile writes the protected form even though a keyring is running, which gives this
    // test its starting point.
    ASSERT_TRUE(IsProtectedPasswordForm(Stored(QStringLiteral("Alpha"))));
    frmMain& w = Start();
    ASSERT_EQ(w.editor.password->text(), kAlpha.password);
    // Nothing is edited before this click: the Save alone changes where the password is kept.
    Click(w.save_button);
    EXPECT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));

    const QString reference = Stored(QStringLiteral("Alpha"));
    ASSERT_TRUE(IsKeyringReference(reference)) << reference.toStdString();
    EXPECT_EQ(InKeyring(reference), kAlpha.password);
    // The restarted program has only the reference in the file, so the text in the box was read
    // from the keyring.
    EXPECT_EQ(Restart().editor.password->text(), kAlpha.password);
}

TEST_F(FrmMainKeyringTest, RenameMovesTheEntryToTheNewDescription)
{
    const QString old = SaveAlphaIntoKeyring();
    ASSERT_TRUE(IsKeyringReference(old));
    frmMain& w = *window;

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);
    EXPECT_EQ(ShownMessage(), QString());
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), QStringLiteral("<missing>"));
    const QString moved = Stored(QStringLiteral("Zeta"));
    ASSERT_TRUE(IsKeyringReference(moved));
    // The key of an entry begins with the description and a "#", so a rename needs a new entry
    // under the new name and then removes the old one.
    EXPECT_TRUE(KeyringReferenceKey(moved).startsWith(QStringLiteral("Zeta#")));
    EXPECT_EQ(InKeyring(moved), kAlpha.password);
    InKeyring(old, KeyringResult::Status::NotFound);
    EXPECT_EQ(Restart().editor.password->text(), kAlpha.password);
}

TEST_F(FrmMainKeyringTest, DeleteRemovesTheEntry)
{
    const QString reference = SaveAlphaIntoKeyring();
    ASSERT_TRUE(IsKeyringReference(reference));
    frmMain& w = *window;

    DialogAnswerer answers;
    answers.Press(QMessageBox::Yes);
    Click(w.delete_button);
    // No message means that the entry could be removed; Alpha was the only profile, so there is no
    // other password to read either.
    EXPECT_EQ(ShownMessage(), QString());
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), QStringLiteral("<missing>"));
    InKeyring(reference, KeyringResult::Status::NotFound);
}

TEST_F(FrmMainKeyringTest, WithoutAKeyringServiceTheFileTakesThePasswordSilently)
{
    // Stopped before the start, so the program finds no service at all. That adds no note to the
    // saved message, unlike a locked keyring or one that times out.
    keyring.StopKeyring();
    StoreProfile(kAlpha);
    frmMain& w = Start();
    SaveTyped(w, kTyped);
    EXPECT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));
    const QString stored = Stored(QStringLiteral("Alpha"));
    EXPECT_TRUE(IsProtectedPasswordForm(stored));
    EXPECT_FALSE(Snapshot().contains(kTyped));
    // There is still no service at this restart, so the password comes from the protected form in
    // the file.
    EXPECT_EQ(Restart().editor.password->text(), kTyped);
}

// The keyring's reference is kept when the keyring cannot be read, so that nothing is lost: without a
// service, and with a locked keyring whose unlock prompt is declined.
TEST_F(FrmMainKeyringTest, AReferenceThatCannotBeReadNowIsKeptAndSaysWhy)
{
    struct Case
    {
        const char* name;
        // Runs while the earlier window is still open; the restart after it then meets the
        // unreadable keyring.
        std::function<void(KeyringDaemon&)> makeUnreadable;
        KeyringResult::Status status;
    };
    const Case cases[] = {
        {"no keyring service", [](KeyringDaemon& k) { k.StopKeyring(); }, KeyringResult::Status::NoService},
        {"locked keyring", [](KeyringDaemon& k) { ASSERT_TRUE(k.Lock()); }, KeyringResult::Status::Locked},
    };
    StoreProfile(kAlpha);
    Start();
    Click(window->save_button);
    const QString reference = Stored(QStringLiteral("Alpha"));
    ASSERT_TRUE(IsKeyringReference(reference));
    // Both cases use the one reference stored above, so the second also depends on the first
    // having left the entry whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.makeUnreadable(keyring);
        frmMain& w = Restart();
        EXPECT_EQ(w.editor.password->text(), QString());
        EXPECT_EQ(ShownMessage(), KeyringUnreadableMessage(QStringLiteral("Alpha"), KeyringResult{c.status, {}}));
        CloseMessage();

        // The password box is empty because reading failed, not because the user emptied it.
        // Taking it for an edit would lose the reference.
        Click(w.save_button);
        EXPECT_EQ(ShownMessage(), EntrySavedMessage(QStringLiteral("Alpha")));
        EXPECT_EQ(Stored(QStringLiteral("Alpha")), reference) << "a Save without editing keeps the reference";

        // Starting the service again makes the keyring readable for this check and for the next
        // case, after a stop as well as after a lock.
        ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
        EXPECT_EQ(Restart().editor.password->text(), kAlpha.password);
    }
}

// The new password goes to the file; the entry it replaces cannot be removed from the locked keyring.
TEST_F(FrmMainKeyringTest, ALockedKeyringKeepsATypedPasswordInTheFileAndSaysSo)
{
    const QString old = SaveAlphaIntoKeyring();
    ASSERT_TRUE(IsKeyringReference(old));
    frmMain& w = *window;
    // Locked only now, since Alpha's password had to get into the keyring first.
    ASSERT_TRUE(keyring.Lock());

    SaveTyped(w, kTyped);
    const KeyringResult locked{KeyringResult::Status::Locked, {}};
    // Three lines are expected: the entry was saved, the new password is kept in the file, and the
    // old entry is still in the keyring under the key named here.
    EXPECT_EQ(ShownMessage(),
              EntrySavedMessage(QStringLiteral("Alpha")) + QStringLiteral("\n")
                  + KeptInFileNote(QStringLiteral("Alpha"), locked) + QStringLiteral("\n")
                  + KeyringEntryLeftNote(QStringLiteral("Alpha"), KeyringReferenceKey(old), locked));
    EXPECT_TRUE(IsProtectedPasswordForm(Stored(QStringLiteral("Alpha"))));
    EXPECT_FALSE(Snapshot().contains(kTyped));
    // The keyring is still locked at this restart, which does not matter for a password kept in
    // the file.
    EXPECT_EQ(Restart().editor.password->text(), kTyped);
    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(InKeyring(old), kAlpha.password) << "the message names what is still there";
}

// The next entry, loaded after the delete, cannot be read either; both are told.
TEST_F(FrmMainKeyringTest, DeleteWithALockedKeyringSaysTheEntryStays)
{
    StoreProfile(kAlpha);
    StoreProfile(kBeta);
    frmMain& w = Start();
    ASSERT_EQ(w.editor.server_list->currentText(), QStringLiteral("Alpha"));
    // A Save moves only the password of the profile shown, so each profile is selected and saved
    // in turn before Alpha is selected again for the delete.
    Click(w.save_button);
    w.editor.server_list->setCurrentIndex(1);
    Click(w.save_button);
    w.editor.server_list->setCurrentIndex(0);
    const QString reference = Stored(QStringLiteral("Alpha"));
    ASSERT_TRUE(IsKeyringReference(reference));
    ASSERT_TRUE(IsKeyringReference(Stored(QStringLiteral("Beta"))));
    // Closes the saved messages, so that the text compared below comes from the delete alone.
    CloseMessage();
    ASSERT_TRUE(keyring.Lock());

    DialogAnswerer answers;
    answers.Press(QMessageBox::Yes);
    Click(w.delete_button);
    const KeyringResult locked{KeyringResult::Status::Locked, {}};
    // The delete reports first, then the loading of Beta adds its own line to the same message.
    EXPECT_EQ(ShownMessage(),
              KeyringEntryLeftNote(QStringLiteral("Alpha"), KeyringReferenceKey(reference), locked)
                  + QStringLiteral("\n") + KeyringUnreadableMessage(QStringLiteral("Beta"), locked));
    // The profile leaves the file even though its keyring entry could not be removed.
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), QStringLiteral("<missing>"));
    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(InKeyring(reference), kAlpha.password) << "the message names what is still there";
}

TEST_F(FrmMainKeyringTest, RenameWithALockedKeyringKeepsTheEntryItHas)
{
    const QString reference = SaveAlphaIntoKeyring();
    ASSERT_TRUE(IsKeyringReference(reference));
    frmMain& w = *window;
    ASSERT_TRUE(keyring.Lock());

    DialogAnswerer answers;
    answers.Type(QStringLiteral("Zeta"));
    Click(w.Rename);
    EXPECT_EQ(ShownMessage(), QString());
    // The password stays reachable through the entry made for Alpha, now referred to from Zeta, so
    // there is nothing to tell the user.
    EXPECT_EQ(Stored(QStringLiteral("Zeta")), reference) << "the entry could not move, so it stays referred to";
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), QStringLiteral("<missing>"));
    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(Restart().editor.password->text(), kAlpha.password);
}

TEST_F(FrmMainKeyringTest, ASaveThatCannotBeWrittenLeavesNoNewEntry)
{
    const QString reference = SaveAlphaIntoKeyring();
    ASSERT_TRUE(IsKeyringReference(reference));
    frmMain& w = *window;
    {
        // Only the settings folder is blocked and the keyring works, so the Save fails at writing
        // the file. The block ends with this scope, before the results are checked.
        UnwritableFolder blocked(QFileInfo(store.FilePath()).path());
        // If the folder still took writes, the Save would succeed and the checks below would fail
        // for a misleading reason.
        ASSERT_TRUE(blocked.Holds());
        SaveTyped(w, kTyped);
    }
    EXPECT_EQ(ShownMessage(), EntryNotSavedMessage(QStringLiteral("Alpha"), store.FilePath()));
    EXPECT_EQ(Stored(QStringLiteral("Alpha")), reference);
    EXPECT_EQ(InKeyring(reference), kAlpha.password) << "the entry the file refers to is untouched";
}

// The wait runs inside the button's handler; a service that hangs holds the Save up only for the time-out.
TEST_F(FrmMainKeyringTest, AKeyringThatHangsKeepsATypedPasswordInTheFile)
{
    StoreProfile(kAlpha);
    frmMain& w = Start();
    // A short limit of 300 milliseconds keeps the test quick, as the Save waits that long for an
    // answer.
    SetKeyringTimeout(std::chrono::milliseconds(300));
    // The service is still there but gives no answer, so the result is TimedOut and not NoService.
    ASSERT_TRUE(keyring.Stall());

    SaveTyped(w, kTyped);
    // Alpha's password was in the file before, so there is no old keyring entry and no third line
    // about one left behind.
    EXPECT_EQ(ShownMessage(),
              EntrySavedMessage(QStringLiteral("Alpha")) + QStringLiteral("\n")
                  + KeptInFileNote(QStringLiteral("Alpha"), {KeyringResult::Status::TimedOut, {}}));
    EXPECT_TRUE(IsProtectedPasswordForm(Stored(QStringLiteral("Alpha"))));
    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(Restart().editor.password->text(), kTyped);
}
