#include "ftp/upload_file.h"

#include "ftp/control_channel.h"
#include "ftp/existing_file_rule.h"
#include "ftp/ftp_client.h"
#include "ftp/local_file_reader.h"
#include "ftp/remote_file_facts.h"
#include "ftp/remote_file_probes.h"
#include "ftp/remote_file_steps.h"
#include "ftp/remote_file_texts.h"
#include "ftp/store_from.h"
#include "ftp/transfer_type_for.h"
#include "ftp/upload_texts.h"
#include "session/queued_share.h"

#include <algorithm>

namespace {
constexpr int kTypeAccepted = 200;
// How many files of a folder are asked about in one round trip, the one in hand first.
constexpr int kFilesProbedAhead = 32;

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

QString TypeCommandFor(const SessionConfig& config, const QString& localPath)
{
    switch (config.transferMode) {
    case TransferMode::Auto:
        return TransferTypeFor(localPath, config.asciiExtensions) == kBinaryTransfer ? QStringLiteral("TYPE I")
                                                                                     : QStringLiteral("TYPE A");
    case TransferMode::ASCII:
        return QStringLiteral("TYPE A");
    case TransferMode::Binary:
        break;
    }
    return QStringLiteral("TYPE I");
}

QString TypeCommand(FtpClient& client, const QString& localPath)
{
    if (client.Config().transferMode == TransferMode::Auto)
        client.Events().StatusChanged(QStringLiteral("Determining Transfer Mode"), StatusPaint::AtNextFrame);
    return TypeCommandFor(client.Config(), localPath);
}

// Puts the server in the file's type: TYPE and its 200, or nothing when the server already has this
// one and the connection keeps its type between files, or asks about each file (whose probes need the
// type, not a TYPE of their own). False when the server did not accept it.
bool SetTransferType(FtpClient& client, const QString& typeCommand)
{
    DataConnectionSessionRecord& session = client.dataConnections;
    if ((session.typeOnlyOnChange || ProbesFileByFile(client)) && session.acceptedType == typeCommand)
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

// The paths a file's turn asks about: the remote file, and under resume with temporary names the
// temporary file an earlier session left.
QStringList ProbedPathsOf(const FtpClient& client, const QString& remotePath)
{
    const RemoteFileHandling& handling = client.Config().fileHandling;
    if (handling.existingFiles == ExistingFiles::Resume && handling.temporaryNames)
        return {remotePath, TemporaryNameOf(remotePath)};
    return {remotePath};
}

// Where the server gives no listings, the file and the next files of its folder that go in the same
// type are asked about together, once, when the file's turn finds nothing asked ahead for it. A file
// sent alone is asked as always.
void ProbeAheadOfFile(FtpClient& client, const QString& remotePath, const QString& typeCommand)
{
    RemoteFileProbes& probes = client.probes;
    if (probes.ahead.contains(remotePath) || probes.oneAtATime || !probes.comingFiles)
        return;
    probes.ahead.clear();
    const QString folder = RemoteFolderOf(remotePath);
    QStringList paths = ProbedPathsOf(client, remotePath);
    qsizetype files = 1;
    for (const ComingFile& next : probes.comingFiles(kFilesProbedAhead - 1)) {
        if (next.remotePath.isEmpty() || HoldsLineBreak(next.remotePath) || RemoteFolderOf(next.remotePath) != folder
            || TypeCommandFor(client.Config(), next.localPath) != typeCommand)
            break;
        paths << ProbedPathsOf(client, next.remotePath);
        ++files;
    }
    if (files > 1)
        ProbeAhead(client, paths);
}

// What the profile's rule does with the file, from what the server says of its name and, when a
// temporary file an earlier session left may be resumed, of that one. False when the file is on the
// server already: it is skipped with its note.
bool DecideForExistingFile(FtpClient& client, const QString& localPath, const QString& remotePath,
                           const QString& storePath, qint64 size, const QDateTime& modified, ExistingFileChoice& choice)
{
    const RemoteFileHandling& handling = client.Config().fileHandling;
    const RemoteFileFacts remote = ProbeRemoteFile(client, remotePath);
    RemoteFileFacts partial;
    if (handling.existingFiles == ExistingFiles::Resume && storePath != remotePath)
        partial = ProbeRemoteFile(client, storePath);
    choice = ChooseForExistingFile(handling.existingFiles, handling.temporaryNames, size, modified, remote, partial);
    if (choice.lackedTime)
        NoteServerGivesNoTimes(client);
    if (choice.action != ExistingFileChoice::Action::Skip)
        return true;
    ++client.Record().AlreadyThereCount;
    client.EndFile(localPath, false, AlreadyThereNoteEnding());
    return false;
}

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

    const RemoteFileHandling& handling = client.Config().fileHandling;
    const QString storePath = handling.temporaryNames ? TemporaryNameOf(remotePath) : remotePath;
    const QDateTime modified = LocalModificationTime(file);
    const bool asksAboutFile = handling.existingFiles != ExistingFiles::Replace && !remotePath.isEmpty();
    // A folder's listing does not depend on the type: a file found there as it is costs no TYPE either.
    // SIZE does (some servers refuse it in ASCII type), so it is asked in the file's type.
    const bool fromListing = asksAboutFile && ListsRemoteFolders(client);
    ExistingFileChoice choice;
    if (fromListing && !DecideForExistingFile(client, localPath, remotePath, storePath, size, modified, choice))
        return false;

    const QString typeCommand = TypeCommand(client, localPath);
    if (!SetTransferType(client, typeCommand)) {
        CloseDataConnection(client.Data());
        return false;
    }
    if (remotePath.isEmpty())
        return false;
    if (asksAboutFile && !fromListing)
        ProbeAheadOfFile(client, remotePath, typeCommand);
    if (asksAboutFile && !fromListing
        && !DecideForExistingFile(client, localPath, remotePath, storePath, size, modified, choice))
        return false;
    const qint64 offset = choice.offset;

    const StoreOutcome outcome
        = StoreFrom(client, file, {localPath, storePath, typeCommand, size, offset, [&share] { share.Sending(); }});
    if (!outcome.started)
        return false;
    if (!outcome.stored) {
        client.EndFile(localPath, false, outcome.noteEnding);
        return false;
    }
    QString renameNote;
    if (storePath != remotePath && !RenameIntoPlace(client, storePath, remotePath, renameNote)) {
        client.EndFile(localPath, false, renameNote);
        return false;
    }
    if (handling.keepTimes)
        KeepModificationTime(client, remotePath, modified);
    ++record.UploadedFileCount;
    record.UploadedByteTotal += size - outcome.sentFrom;
    client.EndFile(localPath, true, outcome.noteEnding);
    return true;
}
