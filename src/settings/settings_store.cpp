#include "settings/settings_store.h"

#include "settings/settings_name_escape.h"

#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

namespace {

// A value written by hand with commas and no quotes comes back from QSettings as a list; give the text
// back as it stood, commas included.
QString ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

SettingsStore::SettingsStore()
    : SettingsStore(DefaultFilePath())
{
}

SettingsStore::SettingsStore(const QString& filePath)
    : filePath(filePath)
    , settings(filePath, QSettings::IniFormat)
{
}

QString SettingsStore::DefaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Dropvane/Dropvane.ini");
}

QString SettingsStore::FilePath() const
{
    return filePath;
}

QString SettingsStore::StoredKey(const QString& section, const QString& key) const
{
    // An empty name would make QSettings address the enclosing group instead.
    if (section.isEmpty() || key.isEmpty())
        return QString();
    return EscapeSectionName(section) + QLatin1Char('/') + EscapeKeyName(key);
}

QString SettingsStore::GetValue(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString stored = StoredKey(section, key);
    if (stored.isEmpty() || !settings.contains(stored))
        return defaultValue;
    return ValueText(settings.value(stored));
}

void SettingsStore::SaveValue(const QString& section, const QString& key, const QString& value)
{
    const QString stored = StoredKey(section, key);
    if (stored.isEmpty())
        return;
    settings.setValue(stored, value);
    settings.sync();
}

void SettingsStore::DeleteKey(const QString& section, const QString& key)
{
    const QString stored = StoredKey(section, key);
    if (stored.isEmpty())
        return;
    settings.remove(stored);
    settings.sync();
}

void SettingsStore::DeleteSection(const QString& section)
{
    if (section.isEmpty())
        return;
    // Key by key: removing the group by name would also take a top-level key of that name (written by
    // hand) with it.
    settings.beginGroup(EscapeSectionName(section));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys)
        settings.remove(key);
    settings.endGroup();
    settings.sync();
}

QList<QPair<QString, QString>> SettingsStore::GetAllValues(const QString& section) const
{
    QList<QPair<QString, QString>> values;
    if (section.isEmpty())
        return values;
    settings.beginGroup(EscapeSectionName(section));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys)
        values.append({UnescapeSettingsName(key), ValueText(settings.value(key))});
    settings.endGroup();
    return values;
}
