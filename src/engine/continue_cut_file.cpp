#include "engine/continue_cut_file.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/local_file_reader.h"
#include "ftp/remote_file_steps.h"
#include "ftp/store_from.h"
#include "ftp/transfer_type_for.h"
#include "ftp/upload_texts.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kTypeAccepted = 200;
const QString kBinaryType = QStringLiteral("TYPE I");
const QString kAsciiType = QStringLiteral("TYPE A");

QString TypeCommandFor(const SessionConfig& config, const QString& localPath)
{
    switch (config.transferMode) {
    case TransferMode::Auto:
        return TransferTypeFor(localPath, config.asciiExtensions) == kBinaryTransfer ? kBinaryType : kAsciiType;
    case TransferMode::ASCII:
        return kAsciiType;
    case TransferMode::Binary:
        break;
    }
    return kBinaryType;
}

// A new connection starts in ASCII type, where servers will not tell a size: the cut file's type comes
// first, and holds for its store.
bool PutInType(FtpClient& client, const QString& typeCommand)
{
    QString replyText;
    if (!SendCommand(client, typeCommand) || ReadReply(client, replyText) != kTypeAccepted)
        return false;
    client.dataConnections.acceptedType = typeCommand;
    return true;
}

// The upload that follows reaches the file, finds its size and counts its bytes afresh: the cut one's
// counts go. A file cut before its STOR was answered took its share out of the queued total as it went.
void PutBackCounts(SessionRecord& record, const CutFile& cut)
{
    const qint64 listed = std::max<qint64>(cut.listedBytes, 0);
    --record.ReachedFileCount;
    record.SentByteTotal -= cut.reached.countedBytes;
    if (cut.reached.sending)
        record.QueuedByteTotal += listed - std::max<qint64>(cut.atStart.size, 0);
    else
        record.QueuedByteTotal += listed;
}

// The file is on the server under the name it was stored under: with temporary names it gets its own,
// and with kept times the local one. False, with the file ended uncounted and its note, when the rename
// failed.
bool PutInPlace(FtpClient& client, const CutFile& cut, const QString& storePath, const QDateTime& modified,
                QString& renameNote)
{
    if (storePath != cut.remotePath && !RenameIntoPlace(client, storePath, cut.remotePath, renameNote)) {
        client.EndFile(cut.localPath, false, renameNote);
        return false;
    }
    if (client.Config().fileHandling.keepTimes)
        KeepModificationTime(client, cut.remotePath, modified);
    return true;
}

// Every byte arrived; the closing reply went with the connection. The size the server just gave is the
// check a verified upload makes.
FileOutcome CountAsStored(FtpClient& client, const CutFile& cut, const QString& storePath, qint64 size)
{
    SessionRecord& record = client.Record();
    record.SentByteTotal += size - cut.reached.countedBytes;
    QString renameNote;
    if (!PutInPlace(client, cut, storePath, cut.atStart.modified, renameNote))
        return {FileOutcome::Result::Skipped, renameNote};
    ++record.UploadedFileCount;
    record.UploadedByteTotal += size;
    client.EndFile(cut.localPath, true);
    return {FileOutcome::Result::Stored, QString()};
}

// The cut file's store again, its data from offset on (0: whole), under the name the cut one used. The
// file is this upload's on the server, so the profile's rule for files found there has no say. The
// file keeps its one place in the counts: the bytes the server holds count as sent again, the rest as
// they go, and the session's byte total takes the whole file once.
FileOutcome StoreAgainFrom(FtpClient& client, LocalFileReader& file, const CutFile& cut, const QString& storePath,
                           const QString& typeCommand, qint64 offset)
{
    SessionRecord& record = client.Record();
    const qint64 size = file.Size();
    record.SentByteTotal -= cut.reached.countedBytes;
    record.QueuedByteTotal += size - std::max<qint64>(cut.atStart.size, 0);
    client.Events().FileStarted({RemoteFileName(cut.remotePath), size});

    const QDateTime modified = LocalModificationTime(file);
    const StoreOutcome outcome = StoreFrom(client, file, {cut.localPath, storePath, typeCommand, size, offset, {}});
    if (!outcome.started) {
        // Refused before a byte went: the file leaves the queued total, as any file not sent.
        record.QueuedByteTotal -= size;
        return {FileOutcome::Result::Skipped, QString()};
    }
    if (!outcome.stored) {
        client.EndFile(cut.localPath, false, outcome.noteEnding);
        return {FileOutcome::Result::Skipped, outcome.noteEnding};
    }
    QString renameNote;
    if (!PutInPlace(client, cut, storePath, modified, renameNote))
        return {FileOutcome::Result::Skipped, renameNote};
    ++record.UploadedFileCount;
    record.UploadedByteTotal += size;
    client.EndFile(cut.localPath, true, outcome.noteEnding);
    return {FileOutcome::Result::Stored, outcome.noteEnding};
}

} // namespace

LocalFileStanding LocalFileStandingOf(const QString& localPath)
{
    const QFileInfo info(localPath);
    if (!info.isFile() || !info.isReadable())
        return {};
    return {info.size(), info.lastModified()};
}

FileOutcome ContinueCutFile(UploadTarget& target, FtpClient& client, const CutFile& cut)
{
    // The file as any file goes, its counts put back first: when it was cut before the server took its
    // data (what the server holds under the name is not this upload's), and when the server refuses its
    // type or the file cannot be opened now (the upload says why).
    const auto asAnyFile = [&] {
        PutBackCounts(client.Record(), cut);
        return target.UploadFile(cut.localPath, cut.remotePath, cut.listedBytes);
    };
    if (!cut.reached.sending)
        return asAnyFile();

    const SessionConfig& config = client.Config();
    const QString storePath = config.fileHandling.temporaryNames ? TemporaryNameOf(cut.remotePath) : cut.remotePath;
    const QString typeCommand = TypeCommandFor(config, cut.localPath);
    const bool binary = typeCommand == kBinaryType;
    const LocalFileStanding now = LocalFileStandingOf(cut.localPath);
    const bool unchanged = now.size > 0 && now == cut.atStart;
    if (!PutInType(client, typeCommand))
        return asAnyFile();

    // In ASCII type the server's byte count need not be the file's: such a file goes again whole, as
    // does one that changed meanwhile.
    std::optional<qint64> remoteSize;
    if (binary && unchanged)
        remoteSize = target.RemoteSize(storePath);
    if (remoteSize && *remoteSize == now.size)
        return CountAsStored(client, cut, storePath, now.size);

    LocalFileReader file;
    if (file.Open(cut.localPath) != LocalFileReader::Standing::Readable)
        return asAnyFile();
    // The server holds the first bytes of this upload: the rest goes from there (see StoreFrom).
    const qint64 offset = remoteSize && *remoteSize < file.Size() && file.Size() == now.size ? *remoteSize : 0;
    return StoreAgainFrom(client, file, cut, storePath, typeCommand, offset);
}
