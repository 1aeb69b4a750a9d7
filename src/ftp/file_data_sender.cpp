#include "ftp/file_data_sender.h"

#include "ftp/local_file_reader.h"
#include "ftp/socket_control.h"

#include <algorithm>

namespace {
// What one send from the buffer hands the system at most: per-call costs dominate with single blocks.
constexpr qint64 kBufferSendBytes = 64 * 1024;
// What one send from the file offers: large enough that calls cost nothing, small enough that the
// progress moves while the system's buffers fill.
constexpr qint64 kFileSendBytes = 1024 * 1024;
} // namespace

FileDataSender::FileDataSender(SocketControl& data, LocalFileReader& file, qint64 size, bool fromFile, qint64 from)
    : data(data)
    , file(file)
    , size(size)
    , fromFile(fromFile)
    , given(from)
    , readsPlaced(from == 0)
{
}

FileDataSender::Step FileDataSender::SendNext()
{
    return fromFile ? SendFromFile() : SendFromBuffer();
}

FileDataSender::Step FileDataSender::SendFromFile()
{
    const qint64 offered = std::min(kFileSendBytes, size - given);
    qint64 taken = 0;
    switch (data.SendFileAvailable(file.Descriptor(), given, offered, taken)) {
    case StreamConnection::FileSendEnd::Sent:
        given += taken;
        return taken < offered ? Step::Full : Step::Taken;
    case StreamConnection::FileSendEnd::Refused:
        // The file's file system (or the system) cannot: the rest is read from where the system stopped.
        fromFile = false;
        readsPlaced = false;
        return SendFromBuffer();
    case StreamConnection::FileSendEnd::FileEnded:
        file.NoteEndedEarly();
        return Step::FileFailed;
    case StreamConnection::FileSendEnd::Failed:
        break;
    }
    return Step::SendFailed;
}

FileDataSender::Step FileDataSender::SendFromBuffer()
{
    if (!readsPlaced) {
        if (!file.ContinueAt(given))
            return Step::FileFailed;
        readsPlaced = true;
    }
    if (pendingStart == pendingEnd) {
        if (buffer.isEmpty())
            buffer = QByteArray(kBufferSendBytes, Qt::Uninitialized);
        const qint64 length = std::min(kBufferSendBytes, size - given);
        if (!file.ReadExactly(buffer.data(), length))
            return Step::FileFailed;
        pendingStart = 0;
        pendingEnd = length;
    }
    const qint64 offered = pendingEnd - pendingStart;
    const qint64 taken = data.SendAvailable(buffer.constData() + pendingStart, offered);
    if (taken < 0)
        return Step::SendFailed;
    pendingStart += taken;
    given += taken;
    return taken < offered ? Step::Full : Step::Taken;
}
