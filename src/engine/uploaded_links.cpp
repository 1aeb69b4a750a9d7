#include "engine/uploaded_links.h"

#include "engine/remote_path.h"

#include <QUrl>

namespace {
QString EncodedPath(const QString& pathBelowStart)
{
    QStringList pieces;
    for (const QString& piece : pathBelowStart.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        pieces << QString::fromLatin1(QUrl::toPercentEncoding(piece));
    return pieces.join(QLatin1Char('/'));
}
} // namespace

QStringList UploadedFileLinks(const QString& webAddress, const QString& startDirectory,
                              const QStringList& storedLocalPaths)
{
    QString address = webAddress.trimmed();
    if (address.isEmpty())
        return {};
    if (!address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    const QString base = RemoteBase(startDirectory);
    QStringList links;
    for (const QString& localPath : storedLocalPaths) {
        const QString remote = RemoteFileTargetFor(base, localPath).filePath;
        links << address + EncodedPath(remote.mid(base.size()));
    }
    return links;
}
