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

QString KeyringReason(const KeyringResult& result)
{
    using Status = KeyringResult::Status;
    switch (result.status) {
    case Status::NoService:
        return QStringLiteral("No Keyring Service Answers");
    case Status::NotFound:
        return QStringLiteral("The Keyring Has No Such Entry");
    case Status::Locked:
        return QStringLiteral("The Keyring Is Locked");
    case Status::TimedOut:
        return QStringLiteral("The Keyring Did Not Answer In Time");
    case Status::Failed:
        return result.detail.isEmpty() ? QStringLiteral("The Keyring Failed")
                                       : QStringLiteral("The Keyring Said: ") + result.detail;
    case Status::Done:
        break;
    }
    return QString();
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

QString KeptInFileNote(const QString& description, const KeyringResult& failure)
{
    return QStringLiteral("The Password Of Entry '") + description
        + QStringLiteral("' Could Not Be Stored In The Desktop Keyring (") + KeyringReason(failure)
        + QStringLiteral("), So It Is Kept In The Encrypted Password File.");
}

QString KeyringEntryLeftNote(const QString& description, const QString& key, const KeyringResult& failure)
{
    return QStringLiteral("The Old Password Of Entry '") + description
        + QStringLiteral("' Could Not Be Removed From The Desktop Keyring (") + KeyringReason(failure)
        + QStringLiteral(")!  It Stays There Under The Key '") + key + QStringLiteral("'.");
}
