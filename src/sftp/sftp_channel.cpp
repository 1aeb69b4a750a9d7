#include "sftp/sftp_channel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "ftp/connection_lost.h"
#include "sftp/ssh_connection.h"

#include <libssh2.h>
#include <libssh2_sftp.h>
#include <utility>

namespace {

// libssh2 frees a file's handle (and the writes queued on it) only once the server has answered its
// close, and has no call that lets go of it otherwise: a session that ends in mid-file leaves it behind
// until the program ends. The leak checker of the sanitizer build is told so.
void KeptByLibssh2([[maybe_unused]] LIBSSH2_SFTP_HANDLE* handle)
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_ignore_object(handle);
#endif
}

QByteArray PathBytes(const QString& path)
{
    return path.toUtf8();
}

unsigned PathLength(const QByteArray& path)
{
    return static_cast<unsigned>(path.size());
}

} // namespace

QString SftpConnectionLostMessage(const QString& reason)
{
    return QStringLiteral("The connection to the server was lost.\r\n\r\n") + reason;
}

SftpChannel::SftpChannel(SshConnection& connection)
    : connection(connection)
{
}

SftpChannel::~SftpChannel()
{
    *open = false;
    if (sftp) {
        // Not shut as the session ended: the connection is given up, so that the shutdown frees it all.
        connection.Abandon();
        libssh2_sftp_shutdown(sftp);
    }
}

bool SftpChannel::Open()
{
    LIBSSH2_SESSION* session = connection.Session();
    sftp = connection.RunForPointer<LIBSSH2_SFTP>([session] { return libssh2_sftp_init(session); });
    return sftp != nullptr;
}

void SftpChannel::NoteFailure()
{
    const int code = connection.LastErrorCode();
    if (code == LIBSSH2_ERROR_SFTP_PROTOCOL) {
        lastStatus = libssh2_sftp_last_error(sftp);
        return;
    }
    throw ConnectionLostError(SftpConnectionLostMessage(connection.LastError()), connection.LastError());
}

std::optional<SftpChannel::Facts> SftpChannel::Stat(const QString& path)
{
    const QByteArray name = PathBytes(path);
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    const int result = connection.Run(
        [&] { return libssh2_sftp_stat_ex(sftp, name.constData(), PathLength(name), LIBSSH2_SFTP_STAT, &attributes); });
    if (result != 0) {
        NoteFailure();
        return std::nullopt;
    }
    Facts facts;
    if (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS)
        facts.folder = LIBSSH2_SFTP_S_ISDIR(attributes.permissions);
    if (attributes.flags & LIBSSH2_SFTP_ATTR_SIZE)
        facts.bytes = static_cast<qint64>(attributes.filesize);
    if (attributes.flags & LIBSSH2_SFTP_ATTR_ACMODTIME)
        facts.modifiedSeconds = static_cast<qint64>(attributes.mtime);
    return facts;
}

bool SftpChannel::MakeFolder(const QString& path)
{
    const QByteArray name = PathBytes(path);
    const int result = connection.Run([&] {
        return libssh2_sftp_mkdir_ex(sftp, name.constData(), PathLength(name),
                                     LIBSSH2_SFTP_S_IRWXU | LIBSSH2_SFTP_S_IRGRP | LIBSSH2_SFTP_S_IXGRP
                                         | LIBSSH2_SFTP_S_IROTH | LIBSSH2_SFTP_S_IXOTH);
    });
    if (result != 0)
        NoteFailure();
    return result == 0;
}

bool SftpChannel::Rename(const QString& from, const QString& to)
{
    const QByteArray source = PathBytes(from);
    const QByteArray target = PathBytes(to);
    const int result = connection.Run([&] {
        return libssh2_sftp_rename_ex(
            sftp, source.constData(), PathLength(source), target.constData(), PathLength(target),
            LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC | LIBSSH2_SFTP_RENAME_NATIVE);
    });
    if (result != 0)
        NoteFailure();
    return result == 0;
}

bool SftpChannel::Remove(const QString& path)
{
    const QByteArray name = PathBytes(path);
    const int result = connection.Run([&] { return libssh2_sftp_unlink_ex(sftp, name.constData(), PathLength(name)); });
    if (result != 0)
        NoteFailure();
    return result == 0;
}

bool SftpChannel::SetModifiedTime(const QString& path, qint64 secondsSinceEpoch)
{
    const QByteArray name = PathBytes(path);
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    attributes.flags = LIBSSH2_SFTP_ATTR_ACMODTIME;
    attributes.atime = static_cast<unsigned long>(secondsSinceEpoch);
    attributes.mtime = static_cast<unsigned long>(secondsSinceEpoch);
    const int result = connection.Run([&] {
        return libssh2_sftp_stat_ex(sftp, name.constData(), PathLength(name), LIBSSH2_SFTP_SETSTAT, &attributes);
    });
    if (result != 0)
        NoteFailure();
    return result == 0;
}

SftpChannel::File SftpChannel::OpenForWriting(const QString& path, OpenMode mode, qint64 offset)
{
    const QByteArray name = PathBytes(path);
    const unsigned long flags
        = LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | (mode == OpenMode::Truncate ? LIBSSH2_FXF_TRUNC : 0);
    const long permissions = LIBSSH2_SFTP_S_IRUSR | LIBSSH2_SFTP_S_IWUSR | LIBSSH2_SFTP_S_IRGRP | LIBSSH2_SFTP_S_IROTH;
    LIBSSH2_SFTP_HANDLE* handle = connection.RunForPointer<LIBSSH2_SFTP_HANDLE>([&] {
        return libssh2_sftp_open_ex(sftp, name.constData(), PathLength(name), flags, permissions,
                                    LIBSSH2_SFTP_OPENFILE);
    });
    if (!handle) {
        NoteFailure();
        return File();
    }
    if (mode == OpenMode::AtOffset)
        libssh2_sftp_seek64(handle, static_cast<libssh2_uint64_t>(offset));
    return File(*this, handle);
}

QString SftpChannel::LastStatusText() const
{
    switch (lastStatus) {
    case LIBSSH2_FX_NO_SUCH_FILE:
        return QStringLiteral("No such file");
    case LIBSSH2_FX_PERMISSION_DENIED:
        return QStringLiteral("Permission denied");
    case LIBSSH2_FX_FAILURE:
        return QStringLiteral("Failure");
    case LIBSSH2_FX_NO_SPACE_ON_FILESYSTEM:
    case LIBSSH2_FX_QUOTA_EXCEEDED:
        return QStringLiteral("No space left");
    case LIBSSH2_FX_FILE_ALREADY_EXISTS:
        return QStringLiteral("File already exists");
    case LIBSSH2_FX_WRITE_PROTECT:
        return QStringLiteral("Write protected");
    case LIBSSH2_FX_NO_SUCH_PATH:
        return QStringLiteral("No such path");
    default:
        return QStringLiteral("Refused");
    }
}

bool SftpChannel::LastRefusalWasPermission() const
{
    return lastStatus == LIBSSH2_FX_PERMISSION_DENIED || lastStatus == LIBSSH2_FX_WRITE_PROTECT;
}

void SftpChannel::Shut()
{
    if (!sftp)
        return;
    connection.Run([this] { return libssh2_sftp_shutdown(sftp); });
    sftp = nullptr;
}

SftpChannel::File::File(SftpChannel& channel, LIBSSH2_SFTP_HANDLE* handle)
    : channel(&channel)
    , handle(handle)
    , channelOpen(channel.open)
{
}

SftpChannel::File::File(File&& other) noexcept
    : channel(other.channel)
    , handle(std::exchange(other.handle, nullptr))
    , channelOpen(std::move(other.channelOpen))
{
}

SftpChannel::File& SftpChannel::File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (handle && *channelOpen)
            libssh2_sftp_close_handle(handle);
        channel = other.channel;
        handle = std::exchange(other.handle, nullptr);
        channelOpen = std::move(other.channelOpen);
    }
    return *this;
}

// A file left open (a session that unwinds in mid-file) is closed without waiting: the connection goes
// with it.
SftpChannel::File::~File()
{
    if (!handle)
        return;
    if (!*channelOpen) {
        // The channel went first (a lost connection closed by the reconnect): nothing can close it now.
        KeptByLibssh2(handle);
        return;
    }
    channel->connection.Abandon();
    if (libssh2_sftp_close_handle(handle) != 0)
        KeptByLibssh2(handle);
}

qint64 SftpChannel::File::Write(const char* bytes, qint64 length)
{
    const int result = channel->connection.Run(
        [&] { return static_cast<int>(libssh2_sftp_write(handle, bytes, static_cast<size_t>(length))); });
    if (result < 0) {
        channel->NoteFailure();
        return -1;
    }
    return result;
}

bool SftpChannel::File::Close()
{
    LIBSSH2_SFTP_HANDLE* closing = std::exchange(handle, nullptr);
    const int result = channel->connection.Run([closing] { return libssh2_sftp_close_handle(closing); });
    if (result != 0) {
        channel->NoteFailure();
        KeptByLibssh2(closing);
    }
    return result == 0;
}
