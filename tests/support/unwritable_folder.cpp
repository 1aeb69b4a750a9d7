#include "support/unwritable_folder.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Returns true when the capabilities were in the effective set and are now out of it.
bool SetEffective(unsigned bits, bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const bool wasOn = (data[0].effective & bits) != 0;
    if (on)
        data[0].effective |= data[0].permitted & bits;
    else
        data[0].effective &= ~bits;
    if (::syscall(SYS_capset, &header, data) != 0)
        return false;
    return wasOn && !on;
}

mode_t ModeOf(const QString& path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

bool SetOverrideEffective(bool on)
{
    return SetEffective(1u << CAP_DAC_OVERRIDE, on);
}

} // namespace

UnwritableFolder::UnwritableFolder(const QString& folder)
    : folder(folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        modes.append({folder + QLatin1Char('/') + name, ModeOf(folder + QLatin1Char('/') + name)});
    modes.append({folder, ModeOf(folder)});
    for (const auto& [path, mode] : modes)
        ::chmod(QFile::encodeName(path).constData(), mode & ~mode_t(0222));
    capabilityDropped = SetOverrideEffective(false);
}

UnwritableFolder::~UnwritableFolder()
{
    if (capabilityDropped)
        SetOverrideEffective(true);
    for (const auto& [path, mode] : modes)
        ::chmod(QFile::encodeName(path).constData(), mode);
}

bool UnwritableFolder::Holds() const
{
    QByteArray probe = QFile::encodeName(folder + QStringLiteral("/.probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return errno == EACCES;
    ::close(fd);
    ::unlink(probe.constData());
    return false;
}

FileSizeLimit::FileSizeLimit(qint64 bytes)
{
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
}

UnreadableFile::UnreadableFile(const QString& path)
    : path(path)
    , mode(ModeOf(path))
{
    ::chmod(QFile::encodeName(path).constData(), 0);
    capabilitiesDropped = SetEffective(kBits, false);
}

UnreadableFile::~UnreadableFile()
{
    if (capabilitiesDropped)
        SetEffective(kBits, true);
    ::chmod(QFile::encodeName(path).constData(), mode);
}

bool UnreadableFile::Holds() const
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return errno == EACCES;
    ::close(fd);
    return false;
}
