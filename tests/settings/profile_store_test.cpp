// The profile store against the real settings file in a temporary folder, and a keyring of the test's own.

#include "settings/keyring_notes.h"
#include "settings/profile_password.h"
#include "settings/profile_store.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"
#include "settings_file_helpers.h"
#include "support/keyring_daemon.h"
#include "support/qt_printers.h"
#include "support/temp_xdg.h"

#include <gtest/gtest.h>

namespace {

using Status = KeyringResult::Status;

ServerProfile Profile(const QString& description, const QString& password)
{
    ServerProfile profile;
    profile.description = description;
    profile.hostname = QStringLiteral("ftp.example.org");
    profile.port = QStringLiteral(" 2121 ");
    profile.username = QStringLiteral("uploader");
    profile.password = password;
    profile.startdir = QStringLiteral("/incoming");
    profile.transferMode = TransferMode::ASCII;
    profile.dataConnection = DataConnectionMode::Passive;
    profile.encryption = EncryptionMode::Required;
    profile.trustedCertificate = QStringLiteral("AB:CD");
    return profile;
}

// A profile made anew: its password and trusted certificate are written whatever the section held.
ProfileOrigin NewProfileOrigin()
{
    ProfileOrigin origin;
    origin.writePassword = true;
    origin.trustEdited = true;
    return origin;
}

QString KeyringRead(const QString& stored, Status expected)
{
    QString password;
    EXPECT_EQ(ReadKeyringPassword(KeyringReferenceKey(stored), &password).status, expected);
    return password;
}

class ProfileStoreKeyringTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(keyring.Error(), QString()); }

    KeyringDaemon keyring;
    SettingsStore settings;
    ProfileStore profiles{settings};
};

} // namespace

TEST(ProfileStore, ASavedProfileLoadsAsSavedFromTheFile)
{
    const QString password = QStringLiteral("s\u00e9cret");
    ProfileOrigin origin = NewProfileOrigin();
    {
        SettingsStore settings;
        ProfileStore profiles(settings);
        ASSERT_TRUE(profiles.WriteListPlaceholder());
        const ProfileSaving saving = profiles.Save(Profile(QStringLiteral("Home"), password), &origin);
        EXPECT_EQ(saving.result, ProfileSaveResult::Saved);
        EXPECT_EQ(saving.notes, QStringList()) << "no keyring service answers: nothing to tell";
    }
    EXPECT_EQ(origin.description, QStringLiteral("Home"));
    EXPECT_TRUE(IsProtectedPasswordForm(origin.storedPassword));
    EXPECT_FALSE(origin.writePassword);
    EXPECT_FALSE(origin.trustEdited);
    EXPECT_FALSE(ReadRawFile(TempXdg::ForTest().SettingsFile()).contains(password.toUtf8()));

    SettingsStore settings;
    ProfileStore profiles(settings);
    EXPECT_EQ(profiles.Descriptions(), QStringList{QStringLiteral("Home")});
    EXPECT_TRUE(profiles.IsSaved(QStringLiteral("Home")));
    EXPECT_FALSE(profiles.IsSaved(QStringLiteral("Away")));
    const ProfileReading reading = profiles.Load(QStringLiteral("Home"));
    const ServerProfile expected = Profile(QStringLiteral("Home"), password);
    const ServerProfile& loaded = reading.profile;
    EXPECT_FALSE(reading.password.unreadable);
    EXPECT_EQ(loaded.hostname, expected.hostname);
    EXPECT_EQ(loaded.port, expected.port);
    EXPECT_EQ(loaded.username, expected.username);
    EXPECT_EQ(loaded.password, expected.password);
    EXPECT_EQ(loaded.startdir, expected.startdir);
    EXPECT_EQ(loaded.transferMode, expected.transferMode);
    EXPECT_EQ(loaded.dataConnection, expected.dataConnection);
    EXPECT_EQ(loaded.encryption, expected.encryption);
    EXPECT_EQ(loaded.trustedCertificate, expected.trustedCertificate);
    EXPECT_EQ(reading.origin.storedPassword, origin.storedPassword);
    EXPECT_TRUE(reading.origin.passwordReadable);
    EXPECT_FALSE(reading.origin.writePassword);

    // A certificate trusted meanwhile stays when a copy that did not change the trust is saved again.
    ASSERT_TRUE(profiles.SaveTrustedCertificate(QStringLiteral("Home"), QStringLiteral("EF:01")));
    ProfileOrigin unedited = reading.origin;
    ASSERT_EQ(profiles.Save(loaded, &unedited).result, ProfileSaveResult::Saved);
    EXPECT_EQ(settings.GetValue(QStringLiteral("Home"), kTrustedCertificateKey, QString()), QStringLiteral("EF:01"));
    EXPECT_EQ(settings.GetValue(QStringLiteral("Home"), kPasswordKey, QString()), origin.storedPassword)
        << "an unedited password is kept as stored";
}

TEST_F(ProfileStoreKeyringTest, RenamingMovesThePasswordToAnEntryOfTheNewName)
{
    ProfileOrigin origin = NewProfileOrigin();
    ASSERT_EQ(profiles.Save(Profile(QStringLiteral("Old"), QStringLiteral("moving")), &origin).result,
              ProfileSaveResult::Saved);
    const QString oldStored = origin.storedPassword;
    ASSERT_TRUE(IsKeyringReference(oldStored));

    const ProfileRenaming renaming
        = profiles.Rename(QStringLiteral("Old"), Profile(QStringLiteral("New"), QStringLiteral("moving")), &origin);
    EXPECT_EQ(renaming.saved, ProfileSaveResult::Saved);
    EXPECT_TRUE(renaming.oldRemoved);
    EXPECT_EQ(renaming.notes, QStringList());
    EXPECT_EQ(profiles.Descriptions(), QStringList{QStringLiteral("New")});
    EXPECT_EQ(settings.GetValue(QStringLiteral("Old"), kHostnameKey, QStringLiteral("<none>")),
              QStringLiteral("<none>"));

    const QString newStored = settings.GetValue(QStringLiteral("New"), kPasswordKey, QString());
    EXPECT_EQ(newStored, origin.storedPassword);
    EXPECT_EQ(KeyringKeyDescription(KeyringReferenceKey(newStored)), QStringLiteral("New"));
    EXPECT_EQ(KeyringRead(newStored, Status::Done), QStringLiteral("moving"));
    KeyringRead(oldStored, Status::NotFound);
    EXPECT_EQ(profiles.Load(QStringLiteral("New")).profile.password, QStringLiteral("moving"));
}

TEST_F(ProfileStoreKeyringTest, RemovingDeletesTheEntryOnceNoProfileRefersToIt)
{
    ProfileOrigin origin = NewProfileOrigin();
    ASSERT_EQ(profiles.Save(Profile(QStringLiteral("Home"), QStringLiteral("shared")), &origin).result,
              ProfileSaveResult::Saved);
    const QString stored = origin.storedPassword;
    ASSERT_TRUE(IsKeyringReference(stored));
    // A copy made by hand refers to the same entry.
    settings.SaveValue(kServerNamesSection, QStringLiteral("Copy"), kServerNamesValue);
    settings.SaveValue(QStringLiteral("Copy"), kPasswordKey, stored);

    const ProfileRemoval first = profiles.Remove(QStringLiteral("Home"));
    EXPECT_TRUE(first.removed);
    EXPECT_EQ(first.notes, QStringList());
    EXPECT_EQ(profiles.Descriptions(), QStringList{QStringLiteral("Copy")});
    EXPECT_EQ(KeyringRead(stored, Status::Done), QStringLiteral("shared"));

    // The keyring cannot delete it now: the profile goes, and the note says where the entry stays.
    ASSERT_TRUE(keyring.Lock());
    const ProfileRemoval second = profiles.Remove(QStringLiteral("Copy"));
    EXPECT_TRUE(second.removed);
    EXPECT_EQ(
        second.notes,
        QStringList{KeyringEntryLeftNote(QStringLiteral("Copy"), KeyringReferenceKey(stored), {Status::Locked, {}})});
    EXPECT_EQ(profiles.Descriptions(), QStringList());

    ASSERT_TRUE(keyring.StartKeyring()) << keyring.Error().toStdString();
    EXPECT_EQ(KeyringRead(stored, Status::Done), QStringLiteral("shared")) << "left, as the note says";
}
