#pragma once

#include <QList>
#include <QString>

// Changes to the settings store that SettingsStore::Apply writes to the disk together: all of them, or
// none.
class SettingsChanges
{
public:
    SettingsChanges& Save(const QString& section, const QString& key, const QString& value);
    SettingsChanges& DeleteKey(const QString& section, const QString& key);
    // Removes the section with all its keys.
    SettingsChanges& DeleteSection(const QString& section);

private:
    friend class SettingsStore;
    enum class Kind
    {
        Save,
        DeleteKey,
        DeleteSection
    };
    struct Change
    {
        Kind kind;
        QString section;
        QString key;
        QString value;
    };
    QList<Change> changes;
};
