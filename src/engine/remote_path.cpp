#include "engine/remote_path.h"

#include <QStringList>

namespace {
// No MKD or STOR may name a "." or ".." level: a server resolves them, and "a/../../x" reaches outside
// the start directory. The local paths are cleaned when they are taken; this holds whatever reaches
// here, and for a start directory typed with them. ".." takes away the level before it (and the empty
// levels of doubled slashes between), never the first piece, the one before the first "/". Empty
// levels are kept otherwise: a start directory that ends in "/" still gives its doubled slash.
QStringList WithoutDotLevels(const QStringList& pieces)
{
    QStringList kept;
    for (const QString& piece : pieces) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            while (kept.size() > 1 && kept.last().isEmpty())
                kept.removeLast();
            if (kept.size() > 1)
                kept.removeLast();
            continue;
        }
        kept.append(piece);
    }
    return kept;
}

// The levels below the root: for /home/ann/x.txt, "home", "ann" and "x.txt". The piece before the first
// "/" (empty for an absolute path) stands for the drive and is not used.
QStringList LevelsBelowRoot(const QString& localPath)
{
    return WithoutDotLevels(localPath.split(QLatin1Char('/'))).mid(1);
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
    const QString base = WithoutDotLevels(startDirectory.split(QLatin1Char('/'))).join(QLatin1Char('/'));
    return base == QLatin1String("/") ? QString() : base;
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
