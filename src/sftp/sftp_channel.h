#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

class SshConnection;
typedef struct _LIBSSH2_SFTP LIBSSH2_SFTP;
typedef struct _LIBSSH2_SFTP_HANDLE LIBSSH2_SFTP_HANDLE;

// The SFTP subsystem over one SSH connection, one request at a time except the writes of a file, which
// libssh2 keeps several of in flight. Each call says whether the server did it; a connection that fails
// or is cut off on the way raises SocketError instead, and so does one that times out.
class SftpChannel
{
public:
    explicit SftpChannel(SshConnection& connection);
    ~SftpChannel();
    SftpChannel(const SftpChannel&) = delete;
    SftpChannel& operator=(const SftpChannel&) = delete;

    // Starts the subsystem; false when the server refuses it.
    bool Open();

    // What the server says of a path.
    struct Facts
    {
        bool folder = false;
        qint64 bytes = -1; // -1 when it did not say
        qint64 modifiedSeconds = -1; // since the epoch; -1 when it did not say
    };
    std::optional<Facts> Stat(const QString& path);
    bool MakeFolder(const QString& path);
    bool Rename(const QString& from, const QString& to);
    bool SetModifiedTime(const QString& path, qint64 secondsSinceEpoch);

    // A file opened for writing: emptied first (truncate), or kept and written from offset on.
    class File
    {
    public:
        File() = default;
        File(SftpChannel& channel, LIBSSH2_SFTP_HANDLE* handle);
        File(File&& other) noexcept;
        File& operator=(File&& other) noexcept;
        ~File();

        bool IsOpen() const { return handle != nullptr; }
        // Hands bytes[0..length) to the server and waits until it acknowledged some: the count acknowledged
        // (the caller passes the rest again, with more behind it), or -1 when the server refused the
        // write (LastStatus says why).
        qint64 Write(const char* bytes, qint64 length);
        // Closes the handle, waiting for the server's answer: false when it refused.
        bool Close();

    private:
        SftpChannel* channel = nullptr;
        LIBSSH2_SFTP_HANDLE* handle = nullptr;
        // False once the channel is gone (a teardown closed the connection while the file was open):
        // the handle went with it.
        std::shared_ptr<const bool> channelOpen;
    };
    enum class OpenMode
    {
        Truncate,
        AtOffset,
    };
    File OpenForWriting(const QString& path, OpenMode mode = OpenMode::Truncate, qint64 offset = 0);

    // The SFTP status code of the last refusal (LIBSSH2_FX_*), and its name.
    unsigned long LastStatus() const { return lastStatus; }
    QString LastStatusText() const;
    bool LastRefusalWasPermission() const;

    // Ends the subsystem; a failing connection is let go.
    void Shut();

private:
    friend class File;
    // After a failed call: the server's status kept, or SocketError raised for a failed connection.
    void NoteFailure();

    SshConnection& connection;
    LIBSSH2_SFTP* sftp = nullptr;
    unsigned long lastStatus = 0;
    std::shared_ptr<bool> open = std::make_shared<bool>(true);
};

// The text a failed connection raises.
QString SftpConnectionLostMessage(const QString& reason);
