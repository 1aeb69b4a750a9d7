#pragma once

#include <QString>

// The messages that say a change could not be written to the settings file, each naming the file.

QString EntryNotSavedMessage(const QString& description, const QString& settingsFile);
QString EntryNotCreatedMessage(const QString& description, const QString& settingsFile);
QString EntryNotDeletedMessage(const QString& description, const QString& settingsFile);
QString EntryNotRenamedMessage(const QString& description, const QString& settingsFile);
// The renamed entry is stored under its new description, but the old one could not be removed.
QString OldEntryNotRemovedMessage(const QString& newDescription, const QString& oldDescription,
                                  const QString& settingsFile);
QString ExtensionsNotSavedMessage(const QString& settingsFile);
QString OptionsNotSavedMessage(const QString& settingsFile);
