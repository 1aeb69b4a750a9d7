#include "windows/settings_write_texts.h"

namespace {

QString NotWritten(const QString& settingsFile)
{
    return QStringLiteral("  The Settings File ") + settingsFile + QStringLiteral(" Could Not Be Written.");
}

QString EntryNot(const QString& description, const char* done, const QString& settingsFile)
{
    return QStringLiteral("Entry '") + description + QStringLiteral("' Could Not Be ") + QLatin1String(done)
        + QLatin1Char('!') + NotWritten(settingsFile);
}

} // namespace

QString EntryNotSavedMessage(const QString& description, const QString& settingsFile)
{
    return EntryNot(description, "Saved", settingsFile);
}

QString EntryNotCreatedMessage(const QString& description, const QString& settingsFile)
{
    return EntryNot(description, "Created", settingsFile);
}

QString EntryNotDeletedMessage(const QString& description, const QString& settingsFile)
{
    return EntryNot(description, "Deleted", settingsFile);
}

QString EntryNotRenamedMessage(const QString& description, const QString& settingsFile)
{
    return EntryNot(description, "Renamed", settingsFile);
}

QString OldEntryNotRemovedMessage(const QString& newDescription, const QString& oldDescription,
                                  const QString& settingsFile)
{
    return QStringLiteral("Entry '") + newDescription + QStringLiteral("' Has Been Saved, But Entry '") + oldDescription
        + QStringLiteral("' Could Not Be Removed!") + NotWritten(settingsFile);
}

QString ExtensionsNotSavedMessage(const QString& settingsFile)
{
    return QStringLiteral("The ASCII Extensions Could Not Be Saved!") + NotWritten(settingsFile);
}

QString OptionsNotSavedMessage(const QString& settingsFile)
{
    return QStringLiteral("The Options Could Not Be Saved!") + NotWritten(settingsFile);
}
