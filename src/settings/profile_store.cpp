#include "settings/profile_store.h"

#include "settings/keyring_notes.h"
#include "settings/legacy_password.h"
#include "settings/server_names.h"
#include "settings/setting_keys.h"
#include "settings/settings_changes.h"
#include "settings/settings_store.h"
#include "settings/sftp_profile_keys.h"
#include "settings/stored_password.h"
#include "settings/transfer_mode.h"

ProfileStore::ProfileStore(SettingsStore& store)
    : store(store)
{
}

bool ProfileStore::WriteListPlaceholder()
{
    return store.SaveValue(kServerNamesSection, kDummyKey, kServerNamesValue);
}

QStringList ProfileStore::Descriptions() const
{
    return DescriptionsFromServerNames(store.GetAllValues(kServerNamesSection));
}

bool ProfileStore::IsSaved(const QString& description) const
{
    return !description.isEmpty() && !store.GetValue(kServerNamesSection, description, QString()).isEmpty();
}

ProfileReading ProfileStore::Load(const QString& description) const
{
    ProfileReading reading;
    ServerProfile& profile = reading.profile;
    profile.description = description;
    profile.hostname = store.GetValue(description, kHostnameKey, kHostnameDefault);
    profile.port = store.GetValue(description, kPortKey, kPortDefault);
    profile.username = store.GetValue(description, kUsernameKey, kUsernameDefault);
    const QString storedPassword = store.GetValue(description, kPasswordKey, kPasswordDefault);
    reading.password = ReadStoredPassword(storedPassword);
    profile.password = reading.password.password;
    profile.startdir = store.GetValue(description, kStartdirKey, kStartdirDefault);
    profile.transferMode = ReadTransferMode(store.GetValue(description, kBinarycheckKey, kBinarycheckDefault));
    profile.dataConnection
        = ReadDataConnectionMode(store.GetValue(description, kDataConnectionKey, kDataConnectionDefault));
    profile.encryption = ReadEncryptionMode(store.GetValue(description, kEncryptionKey, kEncryptionDefault));
    profile.trustedCertificate = store.GetValue(description, kTrustedCertificateKey, kTrustedCertificateDefault);
    profile.connections = ReadConnectionCount(store.GetValue(description, kConnectionsKey, kConnectionsDefault));
    profile.reconnect = ReadSwitch(store.GetValue(description, kReconnectKey, kReconnectDefault));
    profile.webAddress = store.GetValue(description, kWebAddressKey, kWebAddressDefault);
    profile.fileHandling = {ReadExistingFiles(store.GetValue(description, kExistingFilesKey, kExistingFilesDefault)),
                            ReadSwitch(store.GetValue(description, kTemporaryNamesKey, kTemporaryNamesDefault)),
                            ReadSwitch(store.GetValue(description, kKeepTimesKey, kKeepTimesDefault))};

    ProfileOrigin& origin = reading.origin;
    origin.description = description;
    origin.storedPassword = storedPassword;
    origin.passwordReadable = !reading.password.unreadable;
    origin.writePassword = !reading.password.unreadable && IsLegacyPasswordForm(storedPassword);
    origin.trustEdited = false;
    LoadSftpKeys(store, reading);
    return reading;
}

ProfileSaving ProfileStore::Save(const ServerProfile& profile, ProfileOrigin* origin)
{
    ProfileSaving saving;
    const QString& description = profile.description;
    QString storedPassword = origin->storedPassword;
    bool notProtected = false;
    // An unedited password moves only to the keyring; where the keyring does not take it, it stays as
    // stored, which still reads.
    const bool move = !origin->writePassword && origin->passwordReadable
        && StoredPasswordWantsMove(description, origin->storedPassword);
    if (origin->writePassword || move) {
        const PasswordStoring storing = StorePassword(description, profile.password);
        // A renamed profile whose entry could not move keeps the entry it has.
        const bool keepsEntry = move && IsKeyringReference(origin->storedPassword);
        if (!storing.keyringFailure.Ok() && !keepsEntry)
            saving.notes.append(KeptInFileNote(description, storing.keyringFailure));
        if (storing.notProtected && !move) {
            // A password that cannot be protected is never written; the one stored before is kept.
            notProtected = true;
            saving.refusal = storing.refusal;
        } else if (!move || storing.InKeyring()) {
            storedPassword = storing.stored;
        }
    }

    SettingsChanges changes;
    changes.Save(kServerNamesSection, description, kServerNamesValue)
        .Save(description, kHostnameKey, profile.hostname)
        .Save(description, kPortKey, profile.port)
        .Save(description, kUsernameKey, profile.username)
        .Save(description, kPasswordKey, storedPassword)
        .Save(description, kStartdirKey, profile.startdir)
        .Save(description, kBinarycheckKey, TransferModeCode(profile.transferMode))
        .Save(description, kDataConnectionKey, DataConnectionModeCode(profile.dataConnection))
        .Save(description, kEncryptionKey, EncryptionModeCode(profile.encryption))
        .Save(description, kConnectionsKey, ConnectionCountCode(profile.connections))
        .Save(description, kReconnectKey, SwitchCode(profile.reconnect))
        .Save(description, kExistingFilesKey, ExistingFilesCode(profile.fileHandling.existingFiles))
        .Save(description, kTemporaryNamesKey, SwitchCode(profile.fileHandling.temporaryNames))
        .Save(description, kKeepTimesKey, SwitchCode(profile.fileHandling.keepTimes));
    // Written only when there is one, so that a profile without links keeps the keys it always had.
    if (profile.webAddress.trimmed().isEmpty())
        changes.DeleteKey(description, kWebAddressKey);
    else
        changes.Save(description, kWebAddressKey, profile.webAddress.trimmed());
    if (origin->trustEdited || description != origin->description) {
        if (profile.trustedCertificate.isEmpty())
            changes.DeleteKey(description, kTrustedCertificateKey);
        else
            changes.Save(description, kTrustedCertificateKey, profile.trustedCertificate);
    }
    const SftpKeysSaving sftpKeys = AddSftpKeyChanges(profile, *origin, changes);
    if (!store.Apply(changes)) {
        // Nothing refers to the entry just made.
        if (storedPassword != origin->storedPassword && IsKeyringReference(storedPassword))
            DeleteKeyringPassword(KeyringReferenceKey(storedPassword));
        saving.result = ProfileSaveResult::NotWritten;
        return saving;
    }
    origin->trustEdited = false;
    SftpKeysSaved(store, profile, sftpKeys, *origin);
    origin->description = description;
    const QString replaced = origin->storedPassword;
    if (!notProtected) {
        origin->storedPassword = storedPassword;
        origin->passwordReadable = true;
        origin->writePassword = false;
    }
    if (replaced != origin->storedPassword) {
        const KeyringResult forgotten = ForgetUnusedKeyringEntry(store, replaced);
        if (!forgotten.Ok())
            saving.notes.append(KeyringEntryLeftNote(description, KeyringReferenceKey(replaced), forgotten));
    }
    saving.result = notProtected ? ProfileSaveResult::PasswordNotProtected : ProfileSaveResult::Saved;
    return saving;
}

ProfileRemoval ProfileStore::Remove(const QString& description)
{
    ProfileRemoval removal;
    const QString storedPassword = store.GetValue(description, kPasswordKey, kPasswordDefault);
    const QString storedKeyPassphrase = store.GetValue(description, kKeyPassphraseKey, kKeyPassphraseDefault);
    SettingsChanges changes;
    changes.DeleteKey(kServerNamesSection, description);
    // A store written by hand may list a profile under the name of one of the store's own sections;
    // removing that entry must not take the program's options or the profile list with it.
    const bool ownSection = description != kSetupSection && description != kServerNamesSection;
    if (ownSection)
        changes.DeleteSection(description);
    if (!store.Apply(changes))
        return removal;
    removal.removed = true;
    if (ownSection) {
        const KeyringResult forgotten = ForgetUnusedKeyringEntry(store, storedPassword);
        if (!forgotten.Ok())
            removal.notes.append(KeyringEntryLeftNote(description, KeyringReferenceKey(storedPassword), forgotten));
        if (IsKeyringReference(storedKeyPassphrase))
            DeleteKeyringPassword(KeyringReferenceKey(storedKeyPassphrase));
    }
    return removal;
}

ProfileRenaming ProfileStore::Rename(const QString& oldDescription, const ServerProfile& profile, ProfileOrigin* origin)
{
    ProfileRenaming renaming;
    const ProfileSaving saving = Save(profile, origin);
    renaming.saved = saving.result;
    renaming.refusal = saving.refusal;
    renaming.notes = saving.notes;
    if (saving.result == ProfileSaveResult::NotWritten)
        return renaming;
    if (profile.description == oldDescription) {
        renaming.oldRemoved = true;
        return renaming;
    }
    const ProfileRemoval removal = Remove(oldDescription);
    renaming.oldRemoved = removal.removed;
    renaming.notes += removal.notes;
    return renaming;
}

bool ProfileStore::SaveTrustedCertificate(const QString& description, const QString& fingerprint)
{
    return store.SaveValue(description, kTrustedCertificateKey, fingerprint);
}

bool ProfileStore::SaveTrustedHostKey(const QString& description, const QString& fingerprint)
{
    return store.SaveValue(description, kTrustedHostKeyKey, fingerprint);
}

bool ProfileStore::SaveEncryption(const QString& description, EncryptionMode mode)
{
    return store.SaveValue(description, kEncryptionKey, EncryptionModeCode(mode));
}
