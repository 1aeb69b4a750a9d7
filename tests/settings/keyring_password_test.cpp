// The keyring against a real gnome-keyring-daemon on a session bus of the test's own.

#include "settings/keyring_password.h"
#include "settings/profile_password.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "support/keyring_daemon.h"
#include "support/qt_printers.h"
#include "support/temp_xdg.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Status = KeyringResult::Status;

// gtest builds a new fixture for each test, so each test starts and ends with a KeyringDaemon
// object of its own, and stopping, stalling or locking it in one test leaves the next one alone.
class KeyringPasswordTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test body, so a daemon that did not come up is
    // reported once with its own error text instead of as a string of failed expectations.
    void SetUp() override { ASSERT_EQ(keyring.Error(), QString()); }

    // Reads one entry and checks the status in the same step. The status check is not fatal and
    // the password is returned in either case, so a caller that cares about the status alone may
    // ignore the result.
    static QString Read(const QString& key, Status expected)
    {
        // The marker shows whether ReadKeyringPassword touched its output: a lookup that finds
        // nothing must leave it as it was, which an empty starting value could not show.
        QString password = QStringLiteral("<unset>");
        EXPECT_EQ(ReadKeyringPassword(key, &password).status, expected);
        return password;
    }

    KeyringDaemon keyring;
};

} // namespace

TEST_F(KeyringPasswordTest, StoresReadsReplacesAndDeletesAnEntry)
{
    EXPECT_TRUE(KeyringServiceAnswers());
    // The euro sign has no place in Latin-1, so the password survives only if it is carried in a
    // Unicode encoding both ways; the blank checks that nothing is cut at a space.
    const QString password = QStringLiteral("p\u00e4ss w\u00f6rd \u20ac");
    ASSERT_TRUE(WriteKeyringPassword(QStringLiteral("Home#1"), password).Ok());
    EXPECT_EQ(Read(QStringLiteral("Home#1"), Status::Done), password);
    // A key with the same description but another number must not match, so lookups go by the
    // whole key and not by the part before the separator.
    EXPECT_EQ(Read(QStringLiteral("Home#2"), Status::NotFound), QStringLiteral("<unset>"));

    // Writing under a key that exists must succeed and replace the value, with the next read
    // giving the new password.
    ASSERT_TRUE(WriteKeyringPassword(QStringLiteral("Home#1"), QStringLiteral("second")).Ok());
    EXPECT_EQ(Read(QStringLiteral("Home#1"), Status::Done), QStringLiteral("second"));

    EXPECT_TRUE(DeleteKeyringPassword(QStringLiteral("Home#1")).Ok());
    Read(QStringLiteral("Home#1"), Status::NotFound);
    // Deleting is idempotent: an entry that is already gone counts as success, unlike a read,
    // which reports NotFound.
    EXPECT_TRUE(DeleteKeyringPassword(QStringLiteral("Home#1")).Ok()) << "nothing left to delete";
}

// The program's connection is reset as a restart of the program does; the keyring may restart while the
// program runs.
TEST_F(KeyringPasswordTest, AnEntryOutlivesARestartOfTheProgramOrOfTheKeyring)
{
    ASSERT_TRUE(WriteKeyringPassword(QStringLiteral("Home#1"), QStringLiteral("kept")).Ok());
    // Dropping the connection makes the read below connect afresh, so the password has to come
    // from the keyring and not from anything held with the old connection.
    ForgetKeyringConnection();
    EXPECT_EQ(Read(QStringLiteral("Home#1"), Status::Done), QStringLiteral("kept"));

    keyring.StopKeyring();
    // A stopped keyring must give NoService and not NotFound, or a caller could take a password
    // that is merely out of reach for one that is gone.
    Read(QStringLiteral("Home#1"), Status::NoService);
    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    // The connection is not reset here, on purpose of the scenario: the running program has to
    // find the new daemon by itself after the failed read.
    EXPECT_EQ(Read(QStringLiteral("Home#1"), Status::Done), QStringLiteral("kept"));
    // Writing is tried as well as reading, under a key not used before, so that success cannot
    // come from the entry that was there already.
    ASSERT_TRUE(WriteKeyringPassword(QStringLiteral("Home#2"), QStringLiteral("after the restart")).Ok());
    EXPECT_EQ(Read(QStringLiteral("Home#2"), Status::Done), QStringLiteral("after the restart"));
}

TEST_F(KeyringPasswordTest, StorePasswordPutsItInTheKeyringAndTheFileHoldsOnlyTheReference)
{
    const QString password = QStringLiteral("hunter2 in the keyring");
    const PasswordStoring storing = StorePassword(QStringLiteral("Home"), password);
    ASSERT_TRUE(storing.InKeyring());
    EXPECT_FALSE(storing.notProtected);
    EXPECT_TRUE(storing.keyringFailure.Ok());
    // The stored text is a reference that wraps the key. The key starts with the description and a
    // separator, and KeyringKeyDescription gets the description back out of it, here Home.
    const QString key = KeyringReferenceKey(storing.stored);
    EXPECT_TRUE(key.startsWith(QStringLiteral("Home#")));
    EXPECT_EQ(KeyringKeyDescription(key), QStringLiteral("Home"));
    EXPECT_FALSE(storing.stored.contains(password));
    EXPECT_FALSE(QFile::exists(PasswordKeyFilePath())) << "no key file is needed";

    // The store writes to disk at once, so the file can be opened right after this temporary is
    // gone and searched for the plain password.
    SettingsStore().SaveValue(QStringLiteral("Home"), kPasswordKey, storing.stored);
    QFile file(SettingsStore::DefaultFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(password.toUtf8()));

    // A second store reads the reference back from the file, which takes the password along the
    // whole path: file, reference, keyring, plain text.
    const PasswordReading reading
        = ReadStoredPassword(SettingsStore().GetValue(QStringLiteral("Home"), kPasswordKey, QString()));
    EXPECT_FALSE(reading.unreadable);
    EXPECT_EQ(reading.password, password);

    // Each password goes to an entry of its own.
    EXPECT_NE(StorePassword(QStringLiteral("Home"), password).stored, storing.stored);
}

TEST_F(KeyringPasswordTest, ProtectedAndLegacyFormsAreStillRead)
{
    // Calling the encoder directly gives the form kept in the file even though a keyring is
    // running, as for a password saved before there was one.
    const QString protectedForm = EncodeStoredPassword(QStringLiteral("from the file"));
    ASSERT_TRUE(IsProtectedPasswordForm(protectedForm));
    EXPECT_EQ(ReadStoredPassword(protectedForm).password, QStringLiteral("from the file"));
    EXPECT_EQ(ReadStoredPassword(QStringLiteral("616365")).password, QStringLiteral("abc"));
    // Once a keyring answers, a protected password wants to move there; a legacy one is written anew anyway.
    EXPECT_TRUE(StoredPasswordWantsMove(QStringLiteral("Home"), protectedForm));
    // An empty stored value means no password, so there is nothing to move even with a keyring at
    // hand.
    EXPECT_FALSE(StoredPasswordWantsMove(QStringLiteral("Home"), QString()));
}

TEST_F(KeyringPasswordTest, AnEntryNamedForAnotherDescriptionWantsToMove)
{
    // The description goes into the entry's key when the password is stored, so renaming a profile
    // leaves its reference naming the old one.
    const QString stored = StorePassword(QStringLiteral("Old name"), QStringLiteral("pw")).stored;
    ASSERT_TRUE(IsKeyringReference(stored));
    EXPECT_FALSE(StoredPasswordWantsMove(QStringLiteral("Old name"), stored));
    EXPECT_TRUE(StoredPasswordWantsMove(QStringLiteral("New name"), stored));
    // A description with the separator in it still names its own entries.
    const QString hashed = StorePassword(QStringLiteral("a#b"), QStringLiteral("pw")).stored;
    // The key here has two separators, so the description must be taken up to the last one.
    // Cutting at the first would give "a", which differs from "a#b", and the password would ask to
    // be moved each time.
    EXPECT_FALSE(StoredPasswordWantsMove(QStringLiteral("a#b"), hashed));
}

TEST_F(KeyringPasswordTest, WithoutAKeyringServiceStoringFallsBackToTheFileSilently)
{
    keyring.StopKeyring();
    EXPECT_FALSE(KeyringServiceAnswers());
    // The low-level write reports the missing service; StorePassword below turns that same status
    // into a fallback that reports no failure.
    EXPECT_EQ(WriteKeyringPassword(QStringLiteral("Home#1"), QStringLiteral("x")).status, Status::NoService);

    const PasswordStoring storing = StorePassword(QStringLiteral("Home"), QStringLiteral("in the file"));
    EXPECT_TRUE(IsProtectedPasswordForm(storing.stored));
    EXPECT_TRUE(storing.keyringFailure.Ok()) << "nothing to tell when there is no keyring";
    EXPECT_EQ(ReadStoredPassword(storing.stored).password, QStringLiteral("in the file"));
    // The same form wants to move when a keyring answers; without one there is nowhere to move it
    // to.
    EXPECT_FALSE(StoredPasswordWantsMove(QStringLiteral("Home"), storing.stored));
}

// No service: a bus without one, a bus address that leads nowhere, no address and no bus at all.
TEST_F(KeyringPasswordTest, AReferenceThatCannotBeReachedIsUnreadableAndSaysWhy)
{
    // The reference has to be made while the keyring still runs, since afterwards StorePassword
    // would give the file form.
    const QString stored = StorePassword(QStringLiteral("Home"), QStringLiteral("pw")).stored;
    ASSERT_TRUE(IsKeyringReference(stored));
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const std::function<void()> noService[] = {
        [&] { keyring.StopKeyring(); },
        [&] {
            // An open connection would go on using the old bus, so it is dropped before the
            // address changes. The new address names a socket that does not exist in the test's
            // own folder.
            ForgetKeyringConnection();
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(TempXdg::ForTest().Root()) + "/none");
        },
        [&] {
            // With no address set, a D-Bus client may still look for a socket in the runtime
            // folder, so that is pointed at a folder without one too.
            ForgetKeyringConnection();
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(TempXdg::ForTest().Root()));
        },
    };
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    for (std::size_t i = 0; i < std::size(noService); ++i) {
        SCOPED_TRACE(i);
        noService[i]();
        const PasswordReading reading = ReadStoredPassword(stored);
        EXPECT_TRUE(reading.unreadable);
        EXPECT_EQ(reading.password, QString());
        EXPECT_EQ(reading.keyring.status, Status::NoService);
        // The connection goes first and then both variables are put back, so that the next case
        // starts from the test's own bus and not from the broken one.
        ForgetKeyringConnection();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv("XDG_RUNTIME_DIR", runtimeDir);
    }
}

TEST_F(KeyringPasswordTest, ALockedKeyringThatStaysLockedLosesNothing)
{
    const QString stored = StorePassword(QStringLiteral("Home"), QStringLiteral("locked away")).stored;
    ASSERT_TRUE(IsKeyringReference(stored));
    ASSERT_TRUE(keyring.Lock());

    // The unlock prompt is dismissed, as when the user declines it.
    const PasswordReading reading = ReadStoredPassword(stored);
    EXPECT_TRUE(reading.unreadable);
    EXPECT_EQ(reading.keyring.status, Status::Locked);
    // A refused delete must report Locked and leave the entry in place; the last check of the test
    // relies on it.
    EXPECT_EQ(DeleteKeyringPassword(KeyringReferenceKey(stored)).status, Status::Locked);

    // Falling back to the file is the same as with no service, but here the failure is passed on,
    // because a keyring exists and the user may want to know why it was not used.
    const PasswordStoring storing = StorePassword(QStringLiteral("Home"), QStringLiteral("typed while locked"));
    EXPECT_EQ(storing.keyringFailure.status, Status::Locked);
    EXPECT_TRUE(IsProtectedPasswordForm(storing.stored)) << "kept in the encrypted file instead";
    EXPECT_EQ(ReadStoredPassword(storing.stored).password, QStringLiteral("typed while locked"));

    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(ReadStoredPassword(stored).password, QStringLiteral("locked away")) << "the delete did not happen";
}

TEST_F(KeyringPasswordTest, AnEntryGoesOnlyWhenNoProfileRefersToIt)
{
    const QString stored = StorePassword(QStringLiteral("Home"), QStringLiteral("shared")).stored;
    SettingsStore store;
    // A profile is its name in the server list plus a section with its settings. Two of them share
    // one reference here, as a copied profile would.
    for (const QString& description : {QStringLiteral("Home"), QStringLiteral("Copy")}) {
        store.SaveValue(kServerNamesSection, description, kServerNamesValue);
        store.SaveValue(description, kPasswordKey, stored);
    }
    // Ok also covers the case where the entry is kept because it is still in use, so the read that
    // follows is what shows it was not deleted.
    EXPECT_TRUE(ForgetUnusedKeyringEntry(store, stored).Ok());
    EXPECT_EQ(ReadStoredPassword(stored).password, QStringLiteral("shared"));

    store.DeleteSection(QStringLiteral("Copy"));
    store.DeleteKey(kServerNamesSection, QStringLiteral("Copy"));
    EXPECT_TRUE(ForgetUnusedKeyringEntry(store, stored).Ok());
    EXPECT_EQ(ReadStoredPassword(stored).password, QStringLiteral("shared"));

    // With the last profile gone from both places, the same call now deletes the entry and the
    // reference leads to NotFound.
    store.DeleteSection(QStringLiteral("Home"));
    store.DeleteKey(kServerNamesSection, QStringLiteral("Home"));
    EXPECT_TRUE(ForgetUnusedKeyringEntry(store, stored).Ok());
    EXPECT_EQ(ReadStoredPassword(stored).keyring.status, Status::NotFound);
    // Other forms have no entry.
    EXPECT_TRUE(ForgetUnusedKeyringEntry(store, QStringLiteral("616365")).Ok());
}

TEST_F(KeyringPasswordTest, AServiceThatNeverAnswersTimesOutAndTheFileTakesThePassword)
{
    const QString stored = StorePassword(QStringLiteral("Home"), QStringLiteral("before the hang")).stored;
    ASSERT_TRUE(IsKeyringReference(stored));
    // Each call to the stalled service waits out the full timeout, so a short one keeps the test
    // quick.
    SetKeyringTimeout(std::chrono::milliseconds(300));
    ASSERT_TRUE(keyring.Stall());
    // A hanging service still counts as present, so the hang shows up only in the operation
    // itself, as TimedOut rather than NoService.
    EXPECT_TRUE(KeyringServiceAnswers());

    EXPECT_EQ(WriteKeyringPassword(QStringLiteral("Home#1"), QStringLiteral("x")).status, Status::TimedOut);
    const PasswordStoring storing = StorePassword(QStringLiteral("Home"), QStringLiteral("while it hangs"));
    EXPECT_EQ(storing.keyringFailure.status, Status::TimedOut);
    EXPECT_TRUE(IsProtectedPasswordForm(storing.stored));
    EXPECT_EQ(ReadStoredPassword(storing.stored).password, QStringLiteral("while it hangs"));

    const PasswordReading reading = ReadStoredPassword(stored);
    EXPECT_TRUE(reading.unreadable);
    EXPECT_EQ(reading.keyring.status, Status::TimedOut);

    // A timeout must not cost the entry: once a working daemon is back, the old reference reads as
    // before.
    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(ReadStoredPassword(stored).password, QStringLiteral("before the hang"));
}
