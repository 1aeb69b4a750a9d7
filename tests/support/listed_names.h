#pragma once

#include <QDir>
#include <QStringList>

// The names of a folder in the order the file system lists them (ext4 keeps no creation order), so
// tests can say where each entry must come without assuming an order.
inline QStringList ListedNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

// The names of wanted, in the order the file system lists them.
inline QStringList InListedOrder(const QString& folder, const QStringList& wanted)
{
    QStringList ordered;
    for (const QString& name : ListedNames(folder)) {
        if (wanted.contains(name))
            ordered << name;
    }
    return ordered;
}
