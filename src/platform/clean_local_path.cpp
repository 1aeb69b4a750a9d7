#include "platform/clean_local_path.h"

#include <QStringList>

QString CleanLocalPath(const QString& path, const QString& workingFolder)
{
    if (path.isEmpty())
        return path;
    const QString absolute = path.startsWith(QLatin1Char('/')) ? path : workingFolder + QLatin1Char('/') + path;
    QStringList pieces;
    for (const QString& piece : absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            if (!pieces.isEmpty())
                pieces.removeLast();
            continue;
        }
        pieces.append(piece);
    }
    return QLatin1Char('/') + pieces.join(QLatin1Char('/'));
}
