#include "ftp/upload_file.h"

#include "ftp/connection_lost.h"
#include "ftp/control_channel.h"
#include "ftp/data_connection.h"
#include "ftp/data_transfer.h"
#include "ftp/file_data_sender.h"
#include "ftp/ftp_client.h"
#include "ftp/local_file_reader.h"
#include "ftp/tear_down_session.h"
#include "ftp/transfer_type_for.h"
#include "ftp/upload_texts.h"
#include "ftp/verify_upload.h"
#include "platform/event_processing.h"
#include "text/progress_text.h"

#include <algorithm>

namespace {
constexpr qint64 kBlockBytes = 4096;
// What the system may still hold when the file's end is sent: waiting for all of it would be waiting
// for the server's acknowledgement, a round trip more for every file; a wait that long shows nothing.
constexpr qint64 kUnsentLeftAtTheEnd = 64 * 1024;
constexpr int kTypeAccepted = 200;
constexpr int kStoreStarting = 150;
// "Data connection already open; transfer starting": servers that open an active data connection as
// soon as PORT arrives say this instead of 150.
constexpr int kStoreStartingOnOpenConnection = 125;
// "Can't open data connection": the server could not reach the announced port.
constexpr int kCannotOpenDataConnection = 425;

bool IsCompletionReply(int code)
{
    return code >= 200 && code <= 299;
}

// Skips a file that cannot be sent as it stands, with its note; true when there is something to send.
bool ReadyToSend(FtpClient& client, LocalFileReader::Standing standing, const QString& localPath,
                 const LocalFileReader& file)
{
    switch (standing) {
    case LocalFileReader::Standing::Readable:
        return true;
    case LocalFileReader::Standing::Empty:
        client.Events().StatusChanged(QStringLiteral("0 Length File...Skipping"), StatusPaint::AtNextFrame);
        client.EndFile(localPath, false, EmptyFileNoteEnding());
        return false;
    case LocalFileReader::Standing::NotFound:
        client.EndFile(localPath, false, NotFoundNoteEnding());
        return false;
    case LocalFileReader::Standing::NameNotUtf8:
        client.EndFile(localPath, false, NameNotUtf8NoteEnding());
        return false;
    case LocalFileReader::Standing::NotPlainFile:
        client.EndFile(localPath, false, NotPlainFileNoteEnding());
        return false;
    case LocalFileReader::Standing::Unreadable:
        client.EndFile(localPath, false, UnreadableNoteEnding(file.Error()));
        return false;
    }
    return false;
}

QString TypeCommand(FtpClient& client, const QString& localPath)
{
    const SessionConfig& config = client.Config();
    switch (config.transferMode) {
    case TransferMode::Auto:
        client.Events().StatusChanged(QStringLiteral("Determining Transfer Mode"), StatusPaint::AtNextFrame);
        return TransferTypeFor(localPath, config.asciiExtensions) == kBinaryTransfer ? QStringLiteral("TYPE I")
                                                                                     : QStringLiteral("TYPE A");
    case TransferMode::ASCII:
        return QStringLiteral("TYPE A");
    case TransferMode::Binary:
        break;
    }
    return QStringLiteral("TYPE I");
}

// Puts the server in the file's type: TYPE and its 200, or nothing when the connection keeps its type
// between files and the server already has this one. False when the server did not accept it.
bool SetTransferType(FtpClient& client, const QString& typeCommand)
{
    DataConnectionSessionRecord& session = client.dataConnections;
    if (session.typeOnlyOnChange && session.acceptedType == typeCommand)
        return true;
    session.acceptedType.clear();
    QString replyText;
    if (!SendCommand(client, typeCommand) || ReadReply(client, replyText) != kTypeAccepted)
        return false;
    session.acceptedType = typeCommand;
    return true;
}

void CloseDataConnection(SocketControl& data)
{
    if (data.Active())
        data.Disconnect();
}

// After STOR was answered but no active data connection came: ABOR ends the transfer the server waits
// for, so that the next command is answered in turn. A server that already gave up says so first (425
// or 426) and then answers ABOR.
void AbandonTransfer(FtpClient& client)
{
    if (!SendCommand(client, QStringLiteral("ABOR")))
        return;
    QString text;
    const int code = ReadReply(client, text);
    if (code >= 400 && code <= 499)
        ReadReply(client, text);
}

// Every block's texts, built here; the poster passes on at most one a frame interval.
void ShowProgress(FtpClient& client, qint64 sent, qint64 size)
{
    const SessionRecord& record = client.Record();
    const qint64 percent = PercentOf(sent, size);
    client.ShowBlockProgress(
        {0,
         sent,
         BytesNowText(sent, size, percent),
         FileCaptionText(record.UploadedFileCount + 1, record.QueuedFileCount, percent),
         UploadCaption(),
         {record.ReachedFileCount, record.QueuedFileCount, record.SentByteTotal, record.QueuedByteTotal}});
}

// The file's progress, block by block. A byte counts once the system has sent it on, not when it was
// handed to the connection: what the system still holds would otherwise show as sent, and a slow
// server's file as complete while most of it still waits. The count never goes back.
class BlockCount
{
public:
    BlockCount(FtpClient& client, qint64 size)
        : client(client)
        , size(size)
    {
    }

    // For every whole block up to sent (and the file's last, shorter one), the count, the status window
    // and the user interface's turn.
    void CountUpTo(qint64 sent)
    {
        sent = std::min(sent, size);
        while (sent - counted >= kBlockBytes || (sent == size && counted < size)) {
            const qint64 before = counted;
            counted = std::min(counted + kBlockBytes, sent);
            client.Record().SentByteTotal += counted - before;
            ShowProgress(client, counted, size);
            if (counted == size)
                break;
            ProcessEventsBetweenBlocks();
        }
    }

private:
    FtpClient& client;
    qint64 size;
    qint64 counted = 0;
};

// The file failed the transfer: the server is told it was cut off before the session ends.
void AbandonForFile(FtpClient& client, const LocalFileReader& file, DataTransfer& transfer)
{
    transfer.Abandon();
    TearDownSession(client, file.Error());
}

// Sends the file's bytes and waits until the system has sent them on, the progress following; false
// when the session was torn down.
bool SendFileData(FtpClient& client, LocalFileReader& file, qint64 size, bool fromFile, DataTransfer& transfer)
{
    SocketControl& data = client.Data();
    FileDataSender sender(data, file, size, fromFile);
    BlockCount blocks(client, size);
    while (!sender.AllGiven()) {
        switch (sender.SendNext()) {
        case FileDataSender::Step::FileFailed:
            AbandonForFile(client, file, transfer);
            return false;
        case FileDataSender::Step::SendFailed:
            EndForLostConnection(client, TransferErrorMessage(), data.LastError());
            return false;
        case FileDataSender::Step::Full:
            // The next send waits for room: the newest count goes out now.
            blocks.CountUpTo(sender.Given() - data.UnsentBytes());
            client.Events().Flush();
            break;
        case FileDataSender::Step::Taken:
            blocks.CountUpTo(sender.Given() - data.UnsentBytes());
            break;
        }
    }
    // All of it handed over: the rest of the progress comes as the system sends on what it holds, each
    // wait with the send's time-out.
    for (qint64 unsent = data.UnsentBytes(); unsent > kUnsentLeftAtTheEnd;) {
        blocks.CountUpTo(size - unsent);
        client.Events().Flush();
        unsent = data.WaitUntilUnsentBelow(unsent);
        if (unsent < 0) {
            EndForLostConnection(client, TransferErrorMessage(), data.LastError());
            return false;
        }
    }
    if (!file.StillWhole()) {
        AbandonForFile(client, file, transfer);
        return false;
    }
    blocks.CountUpTo(size);
    return true;
}

// Offers the data connection, sends STOR and takes the connection; true when the data can be sent.
// In Auto, an active attempt that fails (PORT or EPRT refused, the server unable to connect, or no
// connection within the time-out) is retried once in passive mode, which then holds for the session.
bool StartTransfer(FtpClient& client, const QString& remotePath)
{
    DataConnectionKind kind = SessionDataConnectionKind(client);
    while (true) {
        const bool mayFallBack = kind == DataConnectionKind::Active && DataConnectionFallsBack(client);
        if (!OfferDataConnection(client, kind)) {
            if (!mayFallBack)
                return false;
            FallBackToPassive(client);
            kind = DataConnectionKind::Passive;
            continue;
        }
        if (!SendCommand(client, QStringLiteral("STOR ") + remotePath)) {
            CloseDataConnection(client.Data());
            return false;
        }
        QString replyText;
        const int storeCode = ReadReply(client, replyText);
        if (storeCode != kStoreStarting && storeCode != kStoreStartingOnOpenConnection) {
            if (replyText.contains(QLatin1String("Permission"))) {
                TearDownSessionBecause(client, PermissionDeniedMessage(), client.lastReplyLine);
                return false;
            }
            client.Data().Cancel();
            CloseDataConnection(client.Data());
            if (!mayFallBack || storeCode != kCannotOpenDataConnection)
                return false;
            FallBackToPassive(client);
            kind = DataConnectionKind::Passive;
            continue;
        }
        if (TakeDataConnection(client, mayFallBack ? MissingDataConnection::Report : MissingDataConnection::EndSession))
            return true;
        AbandonTransfer(client);
        FallBackToPassive(client);
        kind = DataConnectionKind::Passive;
    }
}
// The file's share of the session's queued byte total: its size once it is open, and nothing when it
// is left before its first byte went out (skipped or refused), so the total stays reachable.
class QueuedShare
{
public:
    QueuedShare(SessionRecord& record, qint64 listedBytes)
        : record(record)
        , bytes(listedBytes)
    {
    }
    ~QueuedShare()
    {
        if (!sending)
            record.QueuedByteTotal -= bytes;
    }
    QueuedShare(const QueuedShare&) = delete;
    QueuedShare& operator=(const QueuedShare&) = delete;

    void Resize(qint64 size)
    {
        record.QueuedByteTotal += size - bytes;
        bytes = size;
    }
    void Sending() { sending = true; }

private:
    SessionRecord& record;
    qint64 bytes;
    bool sending = false;
};
} // namespace

bool UploadFile(FtpClient& client, const QString& localPath, const QString& remotePath, qint64 listedBytes)
{
    SessionRecord& record = client.Record();
    ++record.ReachedFileCount;
    QueuedShare share(record, std::max<qint64>(listedBytes, 0));
    if (HoldsLineBreak(remotePath)) {
        client.EndFile(localPath, false, LineBreakNoteEnding());
        return false;
    }
    LocalFileReader file;
    const LocalFileReader::Standing standing = file.Open(localPath);
    if (!ReadyToSend(client, standing, localPath, file))
        return standing == LocalFileReader::Standing::Empty;
    const qint64 size = file.Size();
    share.Resize(size);

    client.Events().FileStarted({.remoteName = RemoteFileName(remotePath), .bytes = size, .remotePath = remotePath});

    QString replyText;
    const QString typeCommand = TypeCommand(client, localPath);
    if (!SetTransferType(client, typeCommand)) {
        CloseDataConnection(client.Data());
        return false;
    }
    if (remotePath.isEmpty())
        return false;
    if (!StartTransfer(client, remotePath))
        return false;
    DataTransfer transfer(client.Data());
    share.Sending();

    client.Events().FileSending();

    // Straight from the file for a plain binary transfer; TYPE A and encrypted data keep the copy.
    const bool fromFile = typeCommand == QLatin1String("TYPE I") && !client.Data().Encrypted();
    if (!SendFileData(client, file, size, fromFile, transfer))
        return false;
    // The closing reply's time-out runs from the last byte sent on; the file's last count shows
    // meanwhile, and the status says what the wait is for.
    client.Events().StatusChanged(WaitingForConfirmationStatus(), StatusPaint::AtNextFrame);
    client.Events().Flush();
    client.Control().StartReplyClock();

    file.Close();
    // The file's last byte has gone: only now may the stream end cleanly.
    transfer.Finish();

    const int closingCode = ReadReply(client, replyText);
    if (!IsCompletionReply(closingCode)) {
        client.EndFile(localPath, false, NotStoredNoteEnding(closingCode, replyText));
        return false;
    }
    QString sizeNote;
    if (!StoredSizeMatches(client, remotePath, typeCommand == QLatin1String("TYPE I"), size, sizeNote)) {
        client.EndFile(localPath, false, sizeNote);
        return false;
    }
    ++record.UploadedFileCount;
    record.UploadedByteTotal += size;
    client.EndFile(localPath, true, sizeNote);
    return true;
}
