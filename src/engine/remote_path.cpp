#include "engine/remote_path.h"

#include <QStringList>

namespace {
// The levels below the root: for /home/ann/x.txt, "home", "ann" and "x.txt". The piece before the first
// "/" (empty for an absolute path) stands for the drive and is not used.
QStringList LevelsBelowRoot(const QString& localPath)
{
    return localPath.split(QLatin1Char('/')).mid(1);
}

QString Joined(const QString& base, const QStringList& levels)
{
    QString path = base;
    for (const QString& level : levels) {
        path += QLatin1Char('/');
        path += level;
    }
    return path;
}
} // namespace

QString RemoteBase(const QString& startDirectory)
{
    return startDirectory == QLatin1String("/") ? QString() : startDirectory;
}

QString RemoteFolderPath(const QString& base, const QString& localFolder)
{
    return Joined(base, LevelsBelowRoot(localFolder));
}

RemoteFileTarget RemoteFileTargetFor(const QString& base, const QString& localFile)
{
    const QStringList levels = LevelsBelowRoot(localFile);
    return {Joined(base, levels.mid(0, levels.size() - 1)), Joined(base, levels)};
}
