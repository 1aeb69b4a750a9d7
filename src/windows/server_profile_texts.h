#pragma once

#include "settings/keyring_notes.h"
#include "settings/keyring_password.h"
#include "settings/password_key_file.h"

#include <QString>

// The texts of the profile list and editor: prompts, titles and the messages shown to the user.

inline const QString kAddPrompt = QStringLiteral("Type the new entry description:");
inline const QString kAddTitle = QStringLiteral("Adding a new server description");
inline const QString kRenameTitle = QStringLiteral("Renaming a server description");
inline const QString kDeleteTitle = QStringLiteral("Confirmation Requested");

inline const QString kEntryNotCreated = QStringLiteral("Entry Not Created.");
inline const QString kEntryNotRenamed = QStringLiteral("Entry Not Renamed.");
inline const QString kEntryNotDeleted = QStringLiteral("Entry Not Deleted.");
inline const QString kNoEntriesToDelete = QStringLiteral("No Entries To Delete!");
inline const QString kNoEntriesToRename = QStringLiteral("No Entries To Rename!");
inline const QString kBlankDescription
    = QStringLiteral("The Server Description Cannot Be Blank! The 'Add A New Server' Dialog Will Be Started");
inline const QString kBlankHostname
    = QStringLiteral("The Hostname Cannot Be Blank!  Please Enter A Valid Hostname Or IP Address In The Hostname Box");
inline const QString kBlankPort = QStringLiteral(
    "The Port Address Cannot Be Blank!  Please Enter A Valid Port Number (Default 21) In The Port Box");

QString RenamePrompt(const QString& description);
QString DeleteQuestion(const QString& description);
QString AlreadyExistsMessage(const QString& text);
QString ReservedDescriptionMessage(const QString& text);
QString EntrySavedMessage(const QString& description);
QString UnreadablePasswordMessage(const QString& description);
// The stored password could not be read because the key was refused, and what puts the key right.
QString UnreadablePasswordMessage(const QString& description, const PasswordKeyRefusal& refusal);
QString PasswordNotProtectedMessage(const QString& description);
// The same, and what puts the key right when it was refused.
QString PasswordNotProtectedMessage(const QString& description, const PasswordKeyRefusal& refusal);

// The stored keyring reference could not be read; the reference is kept. The keyring's reason and the
// profile store's keyring notes are in settings/keyring_notes.h.
QString KeyringUnreadableMessage(const QString& description, const KeyringResult& result);
