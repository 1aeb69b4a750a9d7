#pragma once

#include "settings/keyring_password.h"
#include "settings/password_key_file.h"

#include <QString>

class SettingsStore;

// Where a profile's password is kept: in the desktop keyring when a keyring service answers, the settings
// file then holding only a reference to the entry; otherwise in the protected form in the settings file.
// The protected and legacy forms are read as before.

// A key for a profile's new keyring entry: its description, "#" and eight random hexadecimal digits. A
// new password goes to a new entry, so the entry the settings file refers to stays as it is until the
// file refers to the new one; the one replaced is deleted after that.
QString NewKeyringKey(const QString& description);
// The description a key was made for.
QString KeyringKeyDescription(const QString& key);

struct PasswordStoring
{
    // The text for the settings file; empty for an empty password.
    QString stored;
    // Neither the keyring nor the key file could take it: stored is empty and must not be written.
    bool notProtected = false;
    PasswordKeyRefusal refusal;
    // Why the keyring did not take it when a keyring service answered but failed; the password then went
    // to the protected form. Done otherwise, also when no service answered.
    KeyringResult keyringFailure;

    bool InKeyring() const;
};

PasswordStoring StorePassword(const QString& description, const QString& plain);

struct PasswordReading
{
    QString password;
    bool unreadable = false;
    // For the protected form: why the key was refused.
    PasswordKeyRefusal refusal;
    // For a keyring reference: what the keyring said when it could not be read.
    KeyringResult keyring;
};

PasswordReading ReadStoredPassword(const QString& stored);

// True when a profile's stored password should go to a new place although it was not edited: the
// protected form once a keyring service answers, and a keyring entry whose key names another
// description (the profile was renamed).
bool StoredPasswordWantsMove(const QString& description, const QString& stored);

// Deletes the keyring entry that stored refers to, once no profile in the store refers to it any more.
// Done when there is nothing to delete.
KeyringResult ForgetUnusedKeyringEntry(const SettingsStore& store, const QString& stored);
