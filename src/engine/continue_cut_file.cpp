#include "engine/continue_cut_file.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/transfer_type_for.h"

#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kTypeAccepted = 200;
const QString kBinaryType = QStringLiteral("TYPE I");

bool SentInBinaryType(const SessionConfig& config, const QString& localPath)
{
    switch (config.transferMode) {
    case TransferMode::Auto:
        return TransferTypeFor(localPath, config.asciiExtensions) == kBinaryTransfer;
    case TransferMode::ASCII:
        return false;
    case TransferMode::Binary:
        break;
    }
    return true;
}

// A new connection starts in ASCII type, where servers will not tell a size.
bool PutInBinaryType(FtpClient& client)
{
    QString replyText;
    if (!SendCommand(client, kBinaryType) || ReadReply(client, replyText) != kTypeAccepted)
        return false;
    client.dataConnections.acceptedType = kBinaryType;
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
    const LocalFileStanding now = LocalFileStandingOf(cut.localPath);
    const bool unchanged = now.size > 0 && now == cut.atStart;
    std::optional<qint64> remoteSize;
    if (cut.reached.sending && unchanged && SentInBinaryType(client.Config(), cut.localPath) && PutInBinaryType(client))
        remoteSize = target.RemoteSize(cut.remotePath);

    SessionRecord& record = client.Record();
    if (remoteSize && *remoteSize == now.size) {
        // Every byte arrived; the closing reply went with the connection.
        record.SentByteTotal += now.size - cut.reached.countedBytes;
        ++record.UploadedFileCount;
        record.UploadedByteTotal += now.size;
        client.EndFile(cut.localPath, true);
        return {FileOutcome::Result::Stored, QString()};
    }
    PutBackCounts(record, cut);
    if (remoteSize && *remoteSize < now.size) {
        // The server holds the file's first *remoteSize bytes of this upload: the resume from there
        // (StoreFrom) goes here. Until then the file goes again whole.
    }
    return target.UploadFile(cut.localPath, cut.remotePath, cut.listedBytes);
}
