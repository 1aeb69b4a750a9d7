#include "windows/server_profile_texts.h"

#include "windows/password_key_texts.h"

QString RenamePrompt(const QString& description)
{
    return QStringLiteral("Type the new entry description for: \r\n\r\n") + description;
}

QString DeleteQuestion(const QString& description)
{
    return QStringLiteral("Delete Entry '") + description + QStringLiteral("'?");
}

QString AlreadyExistsMessage(const QString& text)
{
    return text + QStringLiteral(" Already Exists! Specify A Different Name.");
}

QString ReservedDescriptionMessage(const QString& text)
{
    return text + QStringLiteral(" Is Reserved! Specify A Different Name.");
}

QString EntrySavedMessage(const QString& description)
{
    return QStringLiteral("Entry '") + description + QStringLiteral("' Has Been Saved");
}

QString UnreadablePasswordMessage(const QString& description)
{
    return QStringLiteral("The Saved Password Of Entry '") + description
        + QStringLiteral("' Could Not Be Read!  Please Type It Again And Save The Entry.");
}

QString PasswordNotProtectedMessage(const QString& description)
{
    return QStringLiteral("The Password Of Entry '") + description
        + QStringLiteral("' Could Not Be Protected And Was Not Stored!  The Entry Keeps Its Previous Password.");
}

QString UnreadablePasswordMessage(const QString& description, const PasswordKeyRefusal& refusal)
{
    if (refusal.reason == PasswordKeyRefusal::Reason::None)
        return UnreadablePasswordMessage(description);
    return QStringLiteral("The Saved Password Of Entry '") + description + QStringLiteral("' Could Not Be Read!\r\n")
        + KeyRefusedMessage(refusal);
}

QString PasswordNotProtectedMessage(const QString& description, const PasswordKeyRefusal& refusal)
{
    if (refusal.reason == PasswordKeyRefusal::Reason::None)
        return PasswordNotProtectedMessage(description);
    return PasswordNotProtectedMessage(description) + QStringLiteral("\r\n") + KeyRefusedMessage(refusal);
}

QString KeyringUnreadableMessage(const QString& description, const KeyringResult& result)
{
    if (result.status == KeyringResult::Status::NotFound)
        return QStringLiteral("The Saved Password Of Entry '") + description
            + QStringLiteral("' Is Missing From The Desktop Keyring!  Please Type It Again And Save The Entry.");
    return QStringLiteral("The Saved Password Of Entry '") + description
        + QStringLiteral("' Could Not Be Read From The Desktop Keyring (") + KeyringReason(result)
        + QStringLiteral(")!  It Stays There: Select The Entry Again Once The Keyring Is Available, Or Type The "
                         "Password Again And Save The Entry.");
}
