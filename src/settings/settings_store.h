#pragma once

#include "settings/settings_changes.h"

#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>
#include <memory>

// The per-user store of strings by section and key: an INI file whose sections are the store's
// sections. Every change is written to disk before the call returns, so nothing is lost however the
// program ends. Names are case-sensitive and may hold any character. A damaged or unreadable file reads
// as far as it can (missing keys give their defaults); it never stops the program.
//
// A change that cannot be written (a folder that cannot be written, a full disk) returns false and
// changes nothing: the file stays as it was, and this store and every other store of the same file go on
// reading what the file holds.
class SettingsStore
{
public:
    // The per-user file, DefaultFilePath().
    SettingsStore();
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // $XDG_CONFIG_HOME/Dropvane/Dropvane.ini (by default ~/.config/Dropvane/Dropvane.ini), from the
    // environment as it is now.
    static QString DefaultFilePath();
    QString FilePath() const;

    // The stored value, or defaultValue when the key does not exist. A key that holds the empty string
    // reads as the empty string.
    QString GetValue(const QString& section, const QString& key, const QString& defaultValue) const;
    // Creates the section and key as needed. An empty section or key name is not stored.
    bool SaveValue(const QString& section, const QString& key, const QString& value);
    bool DeleteKey(const QString& section, const QString& key);
    // Removes the section with all its keys.
    bool DeleteSection(const QString& section);
    // Every key of the section with its value, in the store's own order (callers do not rely on it).
    QList<QPair<QString, QString>> GetAllValues(const QString& section) const;

    // Makes the changes in their order and writes them with one replacement of the file: true when all
    // of them are on disk, false when none is.
    bool Apply(const SettingsChanges& changes);

private:
    struct Previous
    {
        QString storedKey;
        bool existed;
        QVariant value;
    };

    QString StoredKey(const QString& section, const QString& key) const;
    void Remember(const QString& storedKey, QList<Previous>& previous) const;
    void RememberTree(const QString& storedKey, QList<Previous>& previous) const;
    qint64 RoomNeeded(const SettingsChanges& changes) const;
    void Reopen();

    QString filePath;
    // Group changes happen only inside one call and are undone before it returns.
    std::unique_ptr<QSettings> settings;
};
