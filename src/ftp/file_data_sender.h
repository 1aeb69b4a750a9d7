#pragma once

#include <QByteArray>
#include <QtGlobal>

class LocalFileReader;
class SocketControl;

// The bytes of one open file on their way into the data connection. With fromFile (a plain binary
// transfer on a connection that is not encrypted) the system sends straight from the file (sendfile),
// no byte copied through the program; when the system refuses that for the file, the rest of it is read
// and sent from the program's buffer, as every other transfer is, up to 64 KiB at a time. A transfer
// taken up again starts at a later byte of the file (from): the bytes before it are not sent.
class FileDataSender
{
public:
    enum class Step
    {
        Taken, // the system took all it was offered
        Full, // it took less: its buffers are full and the next step waits for room
        FileFailed, // the file could not be read (or ended early): the reader's Error() says why
        SendFailed, // the connection's LastError() says why
    };

    FileDataSender(SocketControl& data, LocalFileReader& file, qint64 size, bool fromFile, qint64 from = 0);
    FileDataSender(const FileDataSender&) = delete;
    FileDataSender& operator=(const FileDataSender&) = delete;

    // Hands the system the next piece, waiting (with the time-out) only while it has no room.
    Step SendNext();
    // What the system has been handed of the file, from its start.
    qint64 Given() const { return given; }
    bool AllGiven() const { return given >= size; }

private:
    Step SendFromFile();
    Step SendFromBuffer();

    SocketControl& data;
    LocalFileReader& file;
    qint64 size;
    bool fromFile;
    qint64 given = 0;
    bool readsPlaced = false; // the reads start at given
    QByteArray buffer;
    qint64 pendingStart = 0; // the buffer's bytes not yet taken
    qint64 pendingEnd = 0;
};
