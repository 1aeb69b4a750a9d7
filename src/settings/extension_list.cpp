/*
 * Converts between slash-prefixed text and a list of extensions.
 */
#include "settings/extension_list.h"

QStringList ReadExtensionList(const QString& stored)
{
    QStringList pieces = stored.split(QLatin1Char('/'));
    // Splitting yields at least one piece, even for empty text, so one can be removed.
    pieces.removeFirst();
    return pieces;
}

QString WriteExtensionList(const QStringList& entries)
{
    QString stored;
    for (const QString& entry : entries) {
        if (!entry.trimmed().isEmpty())
            stored += QLatin1Char('/') + entry;
    }
    return stored;
}
