/*
 * Puts a profile's password in the keyring when that works and in the encoded form otherwise, and
 * reads either back. The stored text alone decides the way back: a keyring reference is looked up
 * by the key inside it, anything else is decoded. When a password is replaced, the new text must
 * be in the store before ForgetUnusedKeyringEntry gets the old one, or the profile still counts as
 * using it.
 */
#include "settings/profile_password.h"

#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "settings/stored_password.h"

#include <QRandomGenerator>

namespace {
const QChar kKeySeparator = QLatin1Char('#');
} // namespace

QString NewKeyringKey(const QString& description)
{
    return description + kKeySeparator
        + QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
}

QString KeyringKeyDescription(const QString& key)
{
    // Cuts at the last separator, because a description may hold "#" itself: "a#b#0012abcd" gives
    // "a#b". A key without one comes back whole.
    return key.left(key.lastIndexOf(kKeySeparator));
}

bool PasswordStoring::InKeyring() const
{
    return IsKeyringReference(stored);
}

PasswordStoring StorePassword(const QString& description, const QString& plain)
{
    PasswordStoring result;
    if (plain.isEmpty())
        return result;
    const QString key = NewKeyringKey(description);
    const KeyringResult written = WriteKeyringPassword(key, plain);
    if (written.Ok()) {
        result.stored = KeyringReference(key);
        return result;
    }
    if (written.status != KeyringResult::Status::NoService)
        result.keyringFailure = written;
    result.stored = EncodeStoredPassword(plain, &result.notProtected, &result.refusal);
    return result;
}

PasswordReading ReadStoredPassword(const QString& stored)
{
    PasswordReading result;
    if (!IsKeyringReference(stored)) {
        result.password = DecodeStoredPassword(stored, &result.unreadable, &result.refusal);
        return result;
    }
    result.keyring = ReadKeyringPassword(KeyringReferenceKey(stored), &result.password);
    result.unreadable = !result.keyring.Ok();
    if (result.unreadable)
        result.password.clear();
    return result;
}

bool StoredPasswordWantsMove(const QString& description, const QString& stored)
{
    if (IsKeyringReference(stored))
        return KeyringKeyDescription(KeyringReferenceKey(stored)) != description;
    // The form is tested first, so the keyring service is asked only about a protected password.
    return IsProtectedPasswordForm(stored) && KeyringServiceAnswers();
}

KeyringResult ForgetUnusedKeyringEntry(const SettingsStore& store, const QString& stored)
{
    if (!IsKeyringReference(stored))
        return KeyringResult{};
    // Whole references are compared, so one profile still holding the same text keeps the entry.
    for (const auto& [description, value] : store.GetAllValues(kServerNamesSection)) {
        if (store.GetValue(description, kPasswordKey, kPasswordDefault) == stored)
            return KeyringResult{};
    }
    return DeleteKeyringPassword(KeyringReferenceKey(stored));
}
