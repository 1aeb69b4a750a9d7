/*
 * Records changes in call order and returns the same object so that calls can be chained; the
 * store is untouched until SettingsStore::Apply walks the list.
 */
#include "settings/settings_changes.h"

SettingsChanges& SettingsChanges::Save(const QString& section, const QString& key, const QString& value)
{
    changes.append({Kind::Save, section, key, value});
    return *this;
}

SettingsChanges& SettingsChanges::DeleteKey(const QString& section, const QString& key)
{
    changes.append({Kind::DeleteKey, section, key, QString()});
    return *this;
}

SettingsChanges& SettingsChanges::DeleteSection(const QString& section)
{
    changes.append({Kind::DeleteSection, section, QString(), QString()});
    return *this;
}
