#include "ftp/store_from.h"

#include "ftp/connection_lost.h"
#include "ftp/control_channel.h"
#include "ftp/data_connection.h"
#include "ftp/data_transfer.h"
#include "ftp/file_data_sender.h"
#include "ftp/ftp_client.h"
#include "ftp/local_file_reader.h"
#include "ftp/reply_class.h"
#include "ftp/tear_down_session.h"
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
constexpr int kStoreStarting = 150;
// "Data connection already open; transfer starting": servers that open an active data connection as
// soon as PORT arrives say this instead of 150.
constexpr int kStoreStartingOnOpenConnection = 125;
// "Can't open data connection": the server could not reach the announced port.
constexpr int kCannotOpenDataConnection = 425;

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
// server's file as complete while most of it still waits. The count never goes back. A store from a
// later byte starts there: what the server holds already counts as sent.
class BlockCount
{
public:
    BlockCount(FtpClient& client, qint64 size, qint64 from)
        : client(client)
        , size(size)
        , counted(from)
    {
        if (from > 0) {
            client.Record().SentByteTotal += from;
            ShowProgress(client, from, size);
        }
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
    qint64 counted;
};

// The file failed the transfer: the server is told it was cut off before the session ends.
void AbandonForFile(FtpClient& client, const LocalFileReader& file, DataTransfer& transfer)
{
    transfer.Abandon();
    TearDownSession(client, file.Error());
}

// Sends the file's bytes from `from` and waits until the system has sent them on, the progress
// following; false when the session was torn down.
bool SendFileData(FtpClient& client, LocalFileReader& file, qint64 size, qint64 from, bool fromFile,
                  DataTransfer& transfer)
{
    SocketControl& data = client.Data();
    FileDataSender sender(data, file, size, fromFile, from);
    BlockCount blocks(client, size, from);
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

// How the data of a store from a later byte is announced, in the order tried.
enum class StoreCommand
{
    RestartThenStore, // REST <offset>, then STOR
    Append, // APPE: the server adds the data to what it holds
    Store, // STOR of the whole file
};

// REST is answered 350 ("requested file action pending further information") by every server that
// takes it; anything but a 3xx means it was not taken.
bool RestartAccepted(FtpClient& client, qint64 offset)
{
    if (!SendCommand(client, QStringLiteral("REST ") + QString::number(offset)))
        return false;
    QString text;
    const int code = ReadReply(client, text);
    return code >= 300 && code <= 399;
}

// Offers the data connection, sends the store commands and takes the connection; true when the data
// can be sent, with from set to the byte it starts at. In Auto, an active attempt that fails (PORT or
// EPRT refused, the server unable to connect, or no connection within the time-out) is retried once in
// passive mode, which then holds for the session.
bool StartTransfer(FtpClient& client, const QString& remotePath, qint64 offset, qint64& from)
{
    DataConnectionKind kind = SessionDataConnectionKind(client);
    StoreCommand command = offset > 0 ? StoreCommand::RestartThenStore : StoreCommand::Store;
    while (true) {
        const bool mayFallBack = kind == DataConnectionKind::Active && DataConnectionFallsBack(client);
        if (!OfferDataConnection(client, kind)) {
            if (!mayFallBack)
                return false;
            FallBackToPassive(client);
            kind = DataConnectionKind::Passive;
            continue;
        }
        if (command == StoreCommand::RestartThenStore && !RestartAccepted(client, offset))
            command = StoreCommand::Append;
        const QString verb = command == StoreCommand::Append ? QStringLiteral("APPE ") : QStringLiteral("STOR ");
        if (!SendCommand(client, verb + remotePath)) {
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
            if (command == StoreCommand::Append) {
                // No way to add to what the server holds: the whole file, over it.
                command = StoreCommand::Store;
                continue;
            }
            if (!mayFallBack || storeCode != kCannotOpenDataConnection)
                return false;
            FallBackToPassive(client);
            kind = DataConnectionKind::Passive;
            continue;
        }
        if (TakeDataConnection(client,
                               mayFallBack ? MissingDataConnection::Report : MissingDataConnection::EndSession)) {
            from = command == StoreCommand::Store ? 0 : offset;
            return true;
        }
        AbandonTransfer(client);
        FallBackToPassive(client);
        kind = DataConnectionKind::Passive;
    }
}

} // namespace

StoreOutcome StoreFrom(FtpClient& client, LocalFileReader& file, const StoreRequest& request)
{
    StoreOutcome outcome;
    const bool binary = request.typeCommand == QLatin1String("TYPE I");
    const qint64 offset = binary ? std::clamp<qint64>(request.offset, 0, request.size) : 0;
    qint64 from = 0;
    if (!StartTransfer(client, request.remotePath, offset, from))
        return outcome;
    outcome.started = true;
    outcome.sentFrom = from;
    DataTransfer transfer(client.Data());
    if (request.sending)
        request.sending();

    client.Events().FileSending();

    // Straight from the file for a plain binary transfer; TYPE A and encrypted data keep the copy.
    const bool fromFile = binary && !client.Data().Encrypted();
    if (!SendFileData(client, file, request.size, from, fromFile, transfer))
        return outcome;
    // The closing reply's time-out runs from the last byte sent on; the file's last count shows
    // meanwhile, and the status says what the wait is for.
    client.Events().StatusChanged(WaitingForConfirmationStatus(), StatusPaint::AtNextFrame);
    client.Events().Flush();
    client.Control().StartReplyClock();

    file.Close();
    // The file's last byte has gone: only now may the stream end cleanly.
    transfer.Finish();

    QString replyText;
    const int closingCode = ReadReply(client, replyText);
    if (!IsCompletionReply(closingCode)) {
        outcome.noteEnding = NotStoredNoteEnding(closingCode, replyText);
        return outcome;
    }
    // FEAT may have been asked for other reasons than verification: only verified uploads are checked.
    outcome.stored = !client.Config().verifyUploads
        || StoredSizeMatches(client, request.remotePath, binary, request.size, outcome.noteEnding);
    return outcome;
}
