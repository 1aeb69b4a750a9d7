#pragma once

#include "settings/connection_options.h"
#include "settings/password_key_file.h"
#include "settings/profile_password.h"
#include "settings/server_profile.h"

#include <QString>
#include <QStringList>

class SettingsStore;

// What a working copy of a profile was loaded from. It decides what saving the copy writes beyond its
// fields; whoever edits the copy marks its edits here.
struct ProfileOrigin
{
    // The section the copy's connection settings were loaded from.
    QString description;
    // The password as stored, and whether saving writes the copy's password (protected) instead: once it is
    // edited, or when the stored text is in the old form, which is never written. Otherwise saving keeps
    // the stored text as it is, also one that cannot be read now and that the right key file would still
    // open, or a keyring entry that cannot be read now.
    QString storedPassword;
    bool writePassword = false;
    // The copy's password is the stored one: it may be moved to the keyring, or to an entry named after a
    // new description.
    bool passwordReadable = false;
    // Whether the copy's trusted certificate was changed (forgotten, or reset for a new profile). Only then,
    // or when the profile goes to another section, does saving write it; otherwise the stored one, which a
    // session may have set meanwhile, stays.
    bool trustEdited = false;
    // The same for the trusted host key.
    bool hostKeyTrustEdited = false;
    // The key file's passphrase as stored and as it read: saving writes it anew only when the copy's
    // differs from what it read.
    QString storedKeyPassphrase;
    QString keyPassphrase;
};

struct ProfileReading
{
    ServerProfile profile;
    ProfileOrigin origin;
    // How the stored password read, and why not when it is unreadable (its text is in profile).
    PasswordReading password;
};

enum class ProfileSaveResult
{
    Saved,
    // Saved, except the password, which could not be protected: the one stored before is kept.
    PasswordNotProtected,
    // The settings file could not be written; nothing changed.
    NotWritten,
};

struct ProfileSaving
{
    ProfileSaveResult result = ProfileSaveResult::Saved;
    // Why the password could not be protected, when the key was refused.
    PasswordKeyRefusal refusal;
    // What the desktop keyring did not do (the password then kept in the file, or an old entry left
    // there), one note a line, in the order it happened.
    QStringList notes;
};

struct ProfileRemoval
{
    // False when the settings file could not be written; nothing changed then.
    bool removed = false;
    QStringList notes;
};

struct ProfileRenaming
{
    // What saving under the new description managed; nothing else happened when it is NotWritten.
    ProfileSaveResult saved = ProfileSaveResult::Saved;
    PasswordKeyRefusal refusal;
    // The old entry is gone (or was the same entry).
    bool oldRemoved = false;
    // The saving's notes, then the removal's.
    QStringList notes;
};

// The server profiles in the settings store: each one a section named by its description and a key in
// "ServerNames", its password in the desktop keyring or in protected form. Each write reaches the settings
// file whole or not at all; a keyring entry goes once no profile refers to it any more. What went wrong
// comes back as results and notes, for the caller to tell.
class ProfileStore
{
public:
    explicit ProfileStore(SettingsStore& store);

    // Writes the placeholder key of "ServerNames", so the section exists. False when the file could not be
    // written.
    bool WriteListPlaceholder();
    // The listed descriptions, in the store's own order.
    QStringList Descriptions() const;
    // True when the description is listed: a saved profile.
    bool IsSaved(const QString& description) const;

    // The profile stored under the description; the stored defaults where keys are missing.
    ProfileReading Load(const QString& description) const;
    // Writes the profile under its description. *origin says what the copy was loaded from and is
    // brought up to what is stored now when the file was written.
    ProfileSaving Save(const ServerProfile& profile, ProfileOrigin* origin);
    // Deletes the description from the list and its section, and then its keyring entry once no profile
    // refers to it.
    ProfileRemoval Remove(const QString& description);
    // Saves the profile under its (new) description, its password moving to a keyring entry named after
    // it, and then removes the old description. The new entry is on disk before the old one goes, so a
    // program ended in between keeps the profile (listed under both names at worst), and a rename that
    // cannot be written changes nothing.
    ProfileRenaming Rename(const QString& oldDescription, const ServerProfile& profile, ProfileOrigin* origin);

    // Each writes one key of a saved profile at once: false when the file could not be written.
    bool SaveTrustedCertificate(const QString& description, const QString& fingerprint);
    bool SaveEncryption(const QString& description, EncryptionMode mode);
    bool SaveTrustedHostKey(const QString& description, const QString& fingerprint);

private:
    SettingsStore& store;
};
