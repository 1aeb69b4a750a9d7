/*
 * Chooses the folder for the hand-over socket, makes it when missing and returns it only after
 * checking its type, owner and mode. The temporary folder is used when the runtime directory is
 * unset, relative or not the user's own, but not when making the folder inside the runtime
 * directory fails.
 */
#include "platform/handover_folder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool OwnedFolder(const QString& path)
{
    // lstat looks at the entry itself, so a symbolic link to a folder does not count as one.
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid();
}

// A folder that others can write to but not rename our entries in: the temporary folder.
bool StickyFolder(const QString& path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && (status.st_mode & S_ISVTX) != 0;
}

QString MakePrivate(const QString& folder, QString* whyNot)
{
    // Made without looking first: when two starts race, the later one gets EEXIST and goes on.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        if (whyNot)
            *whyNot = QStringLiteral("%1 cannot be made: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    // After EEXIST the entry may have any owner, type or mode, so the check has to follow mkdir.
    if (!IsPrivateFolder(folder)) {
        if (whyNot)
            *whyNot = QStringLiteral("%1 is not a folder that only this user can enter").arg(folder);
        return {};
    }
    return folder;
}
} // namespace

bool IsPrivateFolder(const QString& path)
{
    struct stat status = {};
    // Mode 0700 passes; 0750 fails on its group bits.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString HandoverFolder(QString* whyNot)
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && OwnedFolder(runtime))
        return MakePrivate(runtime + QStringLiteral("/dropvane"), whyNot);
    const QString temporary = QDir::tempPath();
    if (!OwnedFolder(temporary) && !StickyFolder(temporary)) {
        if (whyNot)
            *whyNot = QStringLiteral("%1 is open to other users without the sticky bit").arg(temporary);
        return {};
    }
    return MakePrivate(temporary + QStringLiteral("/dropvane-") + QString::number(::geteuid()), whyNot);
}
