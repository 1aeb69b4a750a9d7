#include "settings/sftp_profile_keys.h"

#include "settings/profile_password.h"
#include "settings/profile_store.h"
#include "settings/setting_keys.h"
#include "settings/settings_changes.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"

#include <utility>

void LoadSftpKeys(const SettingsStore& store, ProfileReading& reading)
{
    ServerProfile& profile = reading.profile;
    const QString& description = profile.description;
    profile.protocol = ReadConnectionProtocol(store.GetValue(description, kProtocolKey, kProtocolDefault));
    profile.keyFile = store.GetValue(description, kKeyFileKey, kKeyFileDefault);
    profile.trustedHostKey = store.GetValue(description, kTrustedHostKeyKey, kTrustedHostKeyDefault);
    const QString storedPassphrase = store.GetValue(description, kKeyPassphraseKey, kKeyPassphraseDefault);
    const PasswordReading passphrase = ReadStoredPassword(storedPassphrase);
    profile.keyPassphrase = passphrase.unreadable ? QString() : passphrase.password;
    reading.origin.storedKeyPassphrase = storedPassphrase;
    reading.origin.keyPassphrase = profile.keyPassphrase;
    reading.origin.hostKeyTrustEdited = false;
}

namespace {
void SaveOrDelete(SettingsChanges& changes, const QString& section, const QString& key, const QString& value)
{
    if (value.isEmpty())
        changes.DeleteKey(section, key);
    else
        changes.Save(section, key, value);
}
} // namespace

SftpKeysSaving AddSftpKeyChanges(const ServerProfile& profile, const ProfileOrigin& origin, SettingsChanges& changes)
{
    const QString& description = profile.description;
    SftpKeysSaving saving;
    saving.storedKeyPassphrase = origin.storedKeyPassphrase;
    if (profile.keyPassphrase != origin.keyPassphrase) {
        const PasswordStoring storing = StorePassword(description, profile.keyPassphrase);
        if (!storing.notProtected)
            saving.storedKeyPassphrase = storing.stored;
    }
    SaveOrDelete(changes, description, kProtocolKey,
                 profile.protocol == ConnectionProtocol::Ftp ? QString() : ConnectionProtocolCode(profile.protocol));
    SaveOrDelete(changes, description, kKeyFileKey, profile.keyFile);
    SaveOrDelete(changes, description, kKeyPassphraseKey, saving.storedKeyPassphrase);
    if (origin.hostKeyTrustEdited || description != origin.description)
        SaveOrDelete(changes, description, kTrustedHostKeyKey, profile.trustedHostKey);
    return saving;
}

void SftpKeysSaved(const SettingsStore& store, const ServerProfile& profile, const SftpKeysSaving& saving,
                   ProfileOrigin& origin)
{
    origin.hostKeyTrustEdited = false;
    const QString replaced = std::exchange(origin.storedKeyPassphrase, saving.storedKeyPassphrase);
    if (replaced == saving.storedKeyPassphrase)
        return;
    origin.keyPassphrase = profile.keyPassphrase;
    if (!IsKeyringReference(replaced))
        return;
    for (const auto& [description, value] : store.GetAllValues(kServerNamesSection)) {
        if (store.GetValue(description, kKeyPassphraseKey, kKeyPassphraseDefault) == replaced)
            return;
    }
    DeleteKeyringPassword(KeyringReferenceKey(replaced));
}
