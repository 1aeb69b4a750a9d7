#pragma once

#include "settings/password_key_file.h"

#include <QString>

// A profile's password as it is kept in the settings store. A non-empty password is stored protected:
// encrypted with the per-user key (see password_key_file.h) under a fresh random nonce, as "sb1:"
// followed by base64 of nonce and ciphertext, so it never looks like the legacy form of hexadecimal
// digits only. The legacy form is read, never written. A password in the desktop keyring is stored as a
// reference to its entry instead (see profile_password.h): "kr1:" followed by the entry's key.

// The text to store: empty for an empty password, else the protected form. When the password cannot be
// protected (the key file is damaged or cannot be made), the result is empty and *failed is set: a
// password is never stored in the clear, and a damaged key file is never replaced, since that would
// make every password stored with it unreadable. *refusal says why when the key was refused.
QString EncodeStoredPassword(const QString& plain, bool* failed = nullptr, PasswordKeyRefusal* refusal = nullptr);

// The plain password: empty for an empty value, the decrypted text of a protected value, the decoding
// of a legacy value. A value that cannot be read (in neither form, a bad legacy pair, a protected value
// that does not open with this user's key, or a key that was refused) gives the empty text and sets
// *unreadable; *refusal says why when the key was refused. Decoding changes nothing on disk.
QString DecodeStoredPassword(const QString& stored, bool* unreadable = nullptr, PasswordKeyRefusal* refusal = nullptr);

// True for the protected form ("sb1:..."), readable or not.
bool IsProtectedPasswordForm(const QString& stored);

// The reference to a keyring entry, and the entry's key in a reference (empty for any other form).
QString KeyringReference(const QString& key);
bool IsKeyringReference(const QString& stored);
QString KeyringReferenceKey(const QString& stored);
