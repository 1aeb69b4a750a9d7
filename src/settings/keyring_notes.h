#pragma once

#include "settings/keyring_password.h"

#include <QString>

// What the profile store tells when the desktop keyring did not do its part, in the words the user reads.

// What the keyring said, as the reason in the notes below.
QString KeyringReason(const KeyringResult& result);
// A keyring service answered but did not take the password, so it went to (or stayed in) the file.
QString KeptInFileNote(const QString& description, const KeyringResult& failure);
// A keyring entry that nothing refers to any more could not be deleted.
QString KeyringEntryLeftNote(const QString& description, const QString& key, const KeyringResult& failure);
