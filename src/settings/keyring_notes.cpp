#include "settings/keyring_notes.h"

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
