#include "ftp/local_file_reader.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString SystemDescription(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// A path decoded from a name that is not valid UTF-8 carries the replacement character in place of
// the bytes it could not decode, and no longer names the file.
bool HoldsReplacementCharacter(const QString& path)
{
    return path.contains(QChar(QChar::ReplacementCharacter));
}
} // namespace

LocalFileReader::~LocalFileReader()
{
    Close();
}

LocalFileReader::Standing LocalFileReader::Open(const QString& path)
{
    Close();
    error.clear();
    size = 0;
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0) {
        const int failure = errno;
        if (failure == ENOENT || failure == ENOTDIR)
            return HoldsReplacementCharacter(path) ? Standing::NameNotUtf8 : Standing::NotFound;
        error = SystemDescription(failure);
        return Standing::Unreadable;
    }
    if (!S_ISREG(status.st_mode))
        return Standing::NotPlainFile;
    if (status.st_size == 0)
        return Standing::Empty;

    // Not blocking while it opens: should the name have been replaced by a FIFO since it was examined,
    // the open would otherwise wait for a writer.
    const int opened = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (opened < 0) {
        error = SystemDescription(errno);
        return Standing::Unreadable;
    }
    descriptor = opened;
    if (::fstat(descriptor, &status) != 0) {
        error = SystemDescription(errno);
        Close();
        return Standing::Unreadable;
    }
    if (!S_ISREG(status.st_mode)) {
        Close();
        return Standing::NotPlainFile;
    }
    if (status.st_size == 0) {
        Close();
        return Standing::Empty;
    }
    size = status.st_size;
    return Standing::Readable;
}

void LocalFileReader::Close()
{
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    readAheadStart = readAheadEnd = 0;
}

bool LocalFileReader::ReadExactly(char* into, qint64 length)
{
    if (descriptor < 0) {
        error = SystemDescription(EBADF);
        return false;
    }
    if (!readAhead)
        readAhead = std::make_unique<char[]>(kReadAheadBytes);
    while (length > 0) {
        if (readAheadStart < readAheadEnd) {
            const qint64 taken = std::min(length, readAheadEnd - readAheadStart);
            std::memcpy(into, readAhead.get() + readAheadStart, static_cast<size_t>(taken));
            readAheadStart += taken;
            into += taken;
            length -= taken;
            continue;
        }
        const ssize_t count = ::read(descriptor, readAhead.get(), static_cast<size_t>(kReadAheadBytes));
        if (count > 0) {
            readAheadStart = 0;
            readAheadEnd = count;
        } else if (count == 0) {
            NoteEndedEarly();
            return false;
        } else if (errno != EINTR) {
            error = SystemDescription(errno);
            return false;
        }
    }
    return true;
}

bool LocalFileReader::ContinueAt(qint64 offset)
{
    readAheadStart = readAheadEnd = 0;
    if (descriptor >= 0 && ::lseek(descriptor, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset))
        return true;
    error = SystemDescription(descriptor < 0 ? EBADF : errno);
    return false;
}

void LocalFileReader::NoteEndedEarly()
{
    error = QStringLiteral("The file ended before all of its bytes were read: it became shorter while it was being "
                           "sent.");
}

bool LocalFileReader::StillWhole()
{
    struct stat status = {};
    if (descriptor >= 0 && ::fstat(descriptor, &status) == 0 && status.st_size < size) {
        NoteEndedEarly();
        return false;
    }
    return true;
}
