#include "settings/password_key_file.h"

#include "settings/sodium_ready.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

bool WriteAll(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadExactly(int fd, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    // One byte more means the file grew past a key's size.
    unsigned char extra = 0;
    ssize_t more;
    do {
        more = ::read(fd, &extra, 1);
    } while (more < 0 && errno == EINTR);
    return more == 0;
}

bool EnsureKeyFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    struct stat info = {};
    if (::stat(name.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (!QDir().mkpath(QFileInfo(folder).path()))
        return false;
    if (::mkdir(name.constData(), 0700) != 0)
        return errno == EEXIST && ::stat(name.constData(), &info) == 0 && S_ISDIR(info.st_mode);
    // The umask may have taken bits away; the folder is ours alone and must be exactly 0700.
    return ::chmod(name.constData(), 0700) == 0;
}

// Publishes the file at temporary under final unless final already exists. link() fails with EEXIST
// instead of replacing, which is what makes a second process keep the first one's key.
bool PublishWithoutReplacing(const QByteArray& temporary, const QByteArray& final)
{
    if (::link(temporary.constData(), final.constData()) == 0)
        return true;
    if (errno == EEXIST)
        return true;
    // Some file systems have no hard links; rename without replacing does the same there.
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, final.constData(), RENAME_NOREPLACE) == 0)
        return true;
    return errno == EEXIST;
}

void SyncFolder(const QByteArray& folder)
{
    FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

bool CreateKeyFile(const QString& folder, const QByteArray& final)
{
    if (!EnsureKeyFolder(folder))
        return false;
    QByteArray temporary = final + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    // mkostemp asks for 0600 but the umask may take bits away; the key must be exactly 0600.
    if (::fchmod(fd.Get(), 0600) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    PasswordKey fresh;
    randombytes_buf(fresh.Bytes(), kPasswordKeySize);
    const bool written = WriteAll(fd.Get(), fresh.Bytes(), kPasswordKeySize) && ::fsync(fd.Get()) == 0;
    const bool published = written && PublishWithoutReplacing(temporary, final);
    ::unlink(temporary.constData());
    if (published)
        SyncFolder(QFile::encodeName(folder));
    return published;
}

QString CurrentUserName()
{
    const uid_t uid = ::geteuid();
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(size > 0 ? size : 16384, Qt::Uninitialized);
    passwd entry = {};
    passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), static_cast<std::size_t>(buffer.size()), &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

PasswordKeyStatus Refuse(PasswordKeyRefusal* refusal, PasswordKeyRefusal::Reason reason, bool folder,
                         const QString& path)
{
    if (refusal)
        *refusal = {reason, folder, path, CurrentUserName()};
    return PasswordKeyStatus::Refused;
}

// Another user could read the key, or put a key of their own in its place.
PasswordKeyRefusal::Reason OpenToOthers(const struct stat& info)
{
    if (info.st_uid != ::geteuid())
        return PasswordKeyRefusal::Reason::OtherOwner;
    if ((info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        return PasswordKeyRefusal::Reason::OpenToOthers;
    return PasswordKeyRefusal::Reason::None;
}

} // namespace

PasswordKey::~PasswordKey()
{
    sodium_memzero(bytes.data(), bytes.size());
}

QString PasswordKeyFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Dropvane");
}

QString PasswordKeyFilePath()
{
    return PasswordKeyFolder() + QStringLiteral("/password.key");
}

PasswordKeyStatus ReadPasswordKey(PasswordKey& key, PasswordKeyRefusal* refusal)
{
    using Reason = PasswordKeyRefusal::Reason;
    // Opened without following links, and checked on what was opened, so that nothing can be swapped in
    // between the check and the read.
    const QString folderPath = PasswordKeyFolder();
    const QByteArray folderName = QFile::encodeName(folderPath);
    FileDescriptor folder(::open(folderName.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.Get() < 0) {
        if (errno == ENOENT)
            return PasswordKeyStatus::Missing;
        struct stat link = {};
        if (errno == ELOOP || (::lstat(folderName.constData(), &link) == 0 && S_ISLNK(link.st_mode)))
            return Refuse(refusal, Reason::SymbolicLink, true, folderPath);
        return PasswordKeyStatus::Damaged;
    }
    struct stat folderInfo = {};
    if (::fstat(folder.Get(), &folderInfo) != 0)
        return PasswordKeyStatus::Damaged;
    if (const Reason reason = OpenToOthers(folderInfo); reason != Reason::None)
        return Refuse(refusal, reason, true, folderPath);

    const QString filePath = PasswordKeyFilePath();
    const QByteArray fileName = QFile::encodeName(QFileInfo(filePath).fileName());
    // Not blocking, so that a named pipe in the key's place cannot hold the program.
    FileDescriptor fd(::openat(folder.Get(), fileName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT)
            return PasswordKeyStatus::Missing;
        if (errno == ELOOP)
            return Refuse(refusal, Reason::SymbolicLink, false, filePath);
        return PasswordKeyStatus::Damaged;
    }
    struct stat info = {};
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return PasswordKeyStatus::Damaged;
    if (const Reason reason = OpenToOthers(info); reason != Reason::None)
        return Refuse(refusal, reason, false, filePath);
    if (info.st_size != static_cast<off_t>(kPasswordKeySize))
        return PasswordKeyStatus::Damaged;
    if (!ReadExactly(fd.Get(), key.Bytes(), kPasswordKeySize)) {
        sodium_memzero(key.Bytes(), kPasswordKeySize);
        return PasswordKeyStatus::Damaged;
    }
    return PasswordKeyStatus::Ready;
}

PasswordKeyStatus ReadOrCreatePasswordKey(PasswordKey& key, PasswordKeyRefusal* refusal)
{
    const PasswordKeyStatus status = ReadPasswordKey(key, refusal);
    if (status != PasswordKeyStatus::Missing)
        return status;
    if (!SodiumReady())
        return PasswordKeyStatus::CannotCreate;
    if (!CreateKeyFile(PasswordKeyFolder(), QFile::encodeName(PasswordKeyFilePath())))
        return PasswordKeyStatus::CannotCreate;
    // Read back what is there now: ours, or the key of a process that published first.
    const PasswordKeyStatus reread = ReadPasswordKey(key, refusal);
    return reread == PasswordKeyStatus::Missing ? PasswordKeyStatus::CannotCreate : reread;
}
