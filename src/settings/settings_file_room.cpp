/*
 * Tests for room by really allocating it in a scratch file in the same folder.
 */
#include "settings/settings_file_room.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

bool RoomToWriteBeside(const QString& filePath, qint64 bytes)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    QByteArray scratch = QFile::encodeName(filePath) + ".room-XXXXXX";
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::unlink(scratch.constData());
    // The name is already unlinked, so closing the descriptor frees the blocks whether or not the
    // allocation succeeded.
    const bool room = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes)) == 0;
    ::close(fd);
    return room;
}
