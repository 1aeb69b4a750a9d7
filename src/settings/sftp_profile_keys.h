#pragma once

#include <QString>

class SettingsChanges;
class SettingsStore;
struct ProfileOrigin;
struct ProfileReading;
struct ServerProfile;

// The profile keys that only SFTP uses (protocol, key file, key passphrase, trusted host key), read and
// written beside the others by the profile store. A profile on FTP leaves them out of its section, so
// its section stays as it always was.

// Fills the reading's SFTP fields and their origin from the profile's section.
void LoadSftpKeys(const SettingsStore& store, ProfileReading& reading);

// What saving the SFTP keys adds to the changes of a profile's save. The passphrase goes to the
// keyring or the protected form like the password; one that cannot be protected keeps what was stored.
struct SftpKeysSaving
{
    QString storedKeyPassphrase; // what the section holds once the changes are applied
};
SftpKeysSaving AddSftpKeyChanges(const ServerProfile& profile, const ProfileOrigin& origin, SettingsChanges& changes);

// Once the changes are on disk: the origin brought up to them, and a replaced keyring entry deleted
// once no profile refers to it.
void SftpKeysSaved(const SettingsStore& store, const ServerProfile& profile, const SftpKeysSaving& saving,
                   ProfileOrigin& origin);
