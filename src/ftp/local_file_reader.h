#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

// One local file opened for reading its raw bytes, the one file an upload holds open. It is closed when
// the reader goes, also when a session is abandoned in mid-transfer and unwinds through the upload, so
// no abandoned upload leaves its file open for the next one.
class LocalFileReader
{
public:
    // How a file stands when its turn comes.
    enum class Standing
    {
        Readable, // a plain file with bytes, open for reading
        Empty, // a plain file of 0 bytes; not opened
        NotFound, // gone since it was listed or dropped
        NameNotUtf8, // its name is not valid UTF-8, so the path cannot name it
        NotPlainFile, // a folder, FIFO, socket or device: reading it could wait forever
        Unreadable, // there, but it cannot be examined or opened; Error() says why
    };

    LocalFileReader() = default;
    ~LocalFileReader();
    LocalFileReader(const LocalFileReader&) = delete;
    LocalFileReader& operator=(const LocalFileReader&) = delete;

    // Examines the file (symbolic links followed) and opens it when it is a plain file with bytes.
    Standing Open(const QString& path);
    void Close();

    // The size when the file was opened; later reads send that many bytes.
    qint64 Size() const { return size; }
    // Reads exactly length bytes into the buffer. False when the read fails or the file ends first;
    // Error() then holds the file layer's description.
    bool ReadExactly(char* into, qint64 length);
    QString Error() const { return error; }

    // The open file's descriptor, for a send straight from it (-1 when closed). Such a send leaves the
    // reads' position where it was.
    int Descriptor() const { return descriptor; }
    // The next read starts at offset: false, with Error(), when the file cannot be positioned.
    bool ContinueAt(qint64 offset);
    // Whether the file still holds the size it was opened with: a file cut short while it was sent may
    // have been sent before it was cut, but what arrived is not the file. False, with Error(), when it
    // became shorter.
    bool StillWhole();
    // Says in Error() that the file ended before all of its bytes were read, as a read that finds it
    // shorter does.
    void NoteEndedEarly();

private:
    // The file is read from the system in large pieces and handed out block by block: a system call per
    // 4096-byte block would cost a fifth of the transfer's processor time.
    static constexpr qint64 kReadAheadBytes = 128 * 1024;

    int descriptor = -1;
    qint64 size = 0;
    QString error;
    std::unique_ptr<char[]> readAhead;
    qint64 readAheadStart = 0; // the first byte not handed out yet
    qint64 readAheadEnd = 0; // one past the last byte read from the system
};
