#include "settings/settings_store.h"

#include "settings/settings_file_room.h"
#include "settings/settings_name_escape.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>
#include <algorithm>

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
{
    Reopen();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::Reopen()
{
    auto fresh = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // Never a half-written file: the new contents replace the old ones by a rename, or nothing does.
    fresh->setAtomicSyncRequired(true);
    settings = std::move(fresh);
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
    if (stored.isEmpty() || !settings->contains(stored))
        return defaultValue;
    return ValueText(settings->value(stored));
}

bool SettingsStore::SaveValue(const QString& section, const QString& key, const QString& value)
{
    return Apply(SettingsChanges().Save(section, key, value));
}

bool SettingsStore::DeleteKey(const QString& section, const QString& key)
{
    return Apply(SettingsChanges().DeleteKey(section, key));
}

bool SettingsStore::DeleteSection(const QString& section)
{
    return Apply(SettingsChanges().DeleteSection(section));
}

QList<QPair<QString, QString>> SettingsStore::GetAllValues(const QString& section) const
{
    QList<QPair<QString, QString>> values;
    if (section.isEmpty())
        return values;
    settings->beginGroup(EscapeSectionName(section));
    const QStringList keys = settings->childKeys();
    for (const QString& key : keys)
        values.append({UnescapeSettingsName(key), ValueText(settings->value(key))});
    settings->endGroup();
    return values;
}

void SettingsStore::Remember(const QString& storedKey, QList<Previous>& previous) const
{
    const bool known = std::any_of(previous.cbegin(), previous.cend(),
                                   [&storedKey](const Previous& p) { return p.storedKey == storedKey; });
    if (!known)
        previous.append({storedKey, settings->contains(storedKey), settings->value(storedKey)});
}

// QSettings removes a key together with everything filed below it. Nothing there is nothing to remember,
// so that removing what is already gone writes nothing and cannot fail.
void SettingsStore::RememberTree(const QString& storedKey, QList<Previous>& previous) const
{
    settings->beginGroup(storedKey);
    const QStringList below = settings->allKeys();
    settings->endGroup();
    if (settings->contains(storedKey) || !below.isEmpty())
        Remember(storedKey, previous);
    for (const QString& key : below)
        Remember(storedKey + QLatin1Char('/') + key, previous);
}

// Generous on purpose: rewriting a file written by hand escapes its names, which can make it up to six
// times as long, and each changed character can take six bytes.
qint64 SettingsStore::RoomNeeded(const SettingsChanges& changes) const
{
    qint64 characters = QFileInfo(filePath).size();
    for (const SettingsChanges::Change& change : changes.changes)
        characters += change.section.size() + change.key.size() + change.value.size() + 8;
    return 6 * characters + 4096;
}

bool SettingsStore::Apply(const SettingsChanges& changes)
{
    QList<Previous> previous;
    for (const SettingsChanges::Change& change : changes.changes) {
        if (change.kind == SettingsChanges::Kind::DeleteSection) {
            if (change.section.isEmpty())
                continue;
            // Key by key: removing the group by name would also take a top-level key of that name (written
            // by hand) with it.
            const QString group = EscapeSectionName(change.section);
            settings->beginGroup(group);
            const QStringList keys = settings->childKeys();
            settings->endGroup();
            for (const QString& key : keys)
                RememberTree(group + QLatin1Char('/') + key, previous);
            continue;
        }
        const QString stored = StoredKey(change.section, change.key);
        if (stored.isEmpty())
            continue;
        if (change.kind == SettingsChanges::Kind::Save)
            Remember(stored, previous);
        else
            RememberTree(stored, previous);
    }
    if (previous.isEmpty())
        return true;
    if (!RoomToWriteBeside(filePath, RoomNeeded(changes)))
        return false;

    for (const SettingsChanges::Change& change : changes.changes) {
        switch (change.kind) {
        case SettingsChanges::Kind::Save:
            if (const QString stored = StoredKey(change.section, change.key); !stored.isEmpty())
                settings->setValue(stored, change.value);
            break;
        case SettingsChanges::Kind::DeleteKey:
            if (const QString stored = StoredKey(change.section, change.key); !stored.isEmpty())
                settings->remove(stored);
            break;
        case SettingsChanges::Kind::DeleteSection:
            if (change.section.isEmpty())
                break;
            settings->beginGroup(EscapeSectionName(change.section));
            for (const QString& key : settings->childKeys())
                settings->remove(key);
            settings->endGroup();
            break;
        }
    }
    settings->sync();
    // QSettings keeps the first error it met for good, and a damaged file it read counts as one even when
    // the write then succeeds. A new object of the same file tries whatever is still pending once more as
    // it opens, so its state tells whether this write reached the disk.
    Reopen();
    if (settings->status() == QSettings::NoError)
        return true;

    // Take the changes back, so that every store of the file reads what the file holds, and a later write
    // that succeeds does not carry them to the disk.
    for (const Previous& p : previous) {
        if (p.existed)
            settings->setValue(p.storedKey, p.value);
        else
            settings->remove(p.storedKey);
    }
    settings->sync();
    Reopen();
    return false;
}
