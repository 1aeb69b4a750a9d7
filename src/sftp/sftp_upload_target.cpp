#include "sftp/sftp_upload_target.h"

#include "ftp/connection_lost.h"
#include "ftp/existing_file_rule.h"
#include "ftp/local_file_reader.h"
#include "ftp/remote_directory.h"
#include "ftp/remote_file_steps.h"
#include "ftp/remote_file_texts.h"
#include "ftp/socket_error.h"
#include "ftp/upload_texts.h"
#include "platform/unwind.h"
#include "session/queued_share.h"
#include "session/tear_down_text.h"
#include "sftp/host_key.h"
#include "sftp/sftp_block_progress.h"
#include "sftp/sftp_channel.h"
#include "sftp/sftp_file_send.h"
#include "sftp/sftp_remote_file.h"
#include "sftp/ssh_connection.h"
#include "sftp/ssh_log_in.h"
#include "text/digit_grouping.h"
#include "text/trim_blanks.h"
#include "transport/socket_result.h"

#include <algorithm>

namespace {

LogInOutcome NotConnected(const QString& reason = QString())
{
    return {LogInOutcome::Result::NotConnected, QStringLiteral("Could Not Connect To SFTP Server!"), reason};
}

QString HostAndPort(const QString& host, int port)
{
    return (host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host) + QLatin1Char(':')
        + QString::number(port);
}

// The note of a file that cannot be sent as it stands; empty for a readable one.
QString StandingNote(LocalFileReader::Standing standing, const LocalFileReader& file)
{
    switch (standing) {
    case LocalFileReader::Standing::Readable:
        return QString();
    case LocalFileReader::Standing::Empty:
        return EmptyFileNoteEnding();
    case LocalFileReader::Standing::NotFound:
        return NotFoundNoteEnding();
    case LocalFileReader::Standing::NameNotUtf8:
        return NameNotUtf8NoteEnding();
    case LocalFileReader::Standing::NotPlainFile:
        return NotPlainFileNoteEnding();
    case LocalFileReader::Standing::Unreadable:
        return UnreadableNoteEnding(file.Error());
    }
    return QString();
}

} // namespace

SftpUploadTarget::SftpUploadTarget(SessionRecord& record, const SessionConfig& config, SessionEvents& events,
                                   SessionRequests& requests, const CancelToken& cancel)
    : record(record)
    , config(config)
    , events(events)
    , requests(requests)
    , cancel(cancel)
{
}

SftpUploadTarget::~SftpUploadTarget()
{
    Close();
}

void SftpUploadTarget::Log(const QString& text)
{
    const QString marked = logMark + text;
    record.AppendLogLine(marked);
    events.LogLine(marked);
}

void SftpUploadTarget::NoteEntry(const QString& localPath, const QString& noteEnding)
{
    AppendFileNote(record, localPath, noteEnding);
    events.EntryNoted(localPath, noteEnding);
}

void SftpUploadTarget::Interrupt()
{
    const std::lock_guard lock(connectionGuard);
    interrupted = true;
    if (connection)
        connection->Interrupt();
}

LogInOutcome SftpUploadTarget::ConnectAndLogIn()
{
    events.ConnectStarted();
    const QString host = TrimBlanks(config.host);
    bool portOk = false;
    const int port = TrimBlanks(config.portText).toInt(&portOk);
    if (host.isEmpty() || !portOk || port <= 0 || port > 65535) {
        events.LoginEnded();
        return NotConnected();
    }
    events.StatusChanged(QStringLiteral("Attempting To Find Server And Port"), StatusPaint::AtNextFrame);
    record.ConnectSecondsLeft = config.connectTimeoutSeconds;
    {
        const std::lock_guard lock(connectionGuard);
        connection = std::make_unique<SshConnection>(config.connectTimeoutSeconds * 1000);
        if (interrupted)
            connection->Interrupt();
    }
    const int connected = connection->Connect(host, static_cast<quint16>(port));
    if (connected != kSocketOk) {
        ThrowIfUnwindPending();
        const QString reason = connection->LastError();
        if (!reason.isEmpty())
            Log(QStringLiteral("Could not connect to ") + HostAndPort(host, port) + QStringLiteral(": ") + reason);
        Close();
        events.LoginEnded();
        return NotConnected(reason);
    }
    Log(QStringLiteral("Connected to ") + HostAndPort(host, port));
    CheckHostKey(host, port);

    events.StatusChanged(QStringLiteral("Logging In To Server"), StatusPaint::AtNextFrame);
    SshLogInCredentials credentials;
    credentials.userName = TrimBlanks(config.userName);
    credentials.password = TrimBlanks(config.password);
    credentials.keyFile = config.keyFile;
    // The passphrase the user gave once holds for the connections made again.
    credentials.keyPassphrase = config.keyPassphrase.isEmpty() ? givenPassphrase : config.keyPassphrase;
    credentials.askPassphrase = [this](const QString& keyFile) {
        givenPassphrase = AskKeyPassphrase(requests, keyFile, cancel);
        return givenPassphrase;
    };
    const SshLogInResult login = LogInOverSsh(*connection, credentials);
    if (!login.tried.isEmpty() && !login.loggedIn)
        Log(QStringLiteral("Log-in refused; tried: ") + login.tried.join(QStringLiteral(", ")));
    if (login.connectionLost) {
        events.LoginEnded();
        throw ConnectionLostError(SftpConnectionLostMessage(connection->LastError()), connection->LastError());
    }
    if (!login.loggedIn) {
        events.LoginEnded();
        EndSession(QStringLiteral("Invalid Username or Password!"));
    }
    Log(QStringLiteral("Logged in ") + login.how);
    channel = std::make_unique<SftpChannel>(*connection);
    if (!channel->Open()) {
        events.LoginEnded();
        EndSession(QStringLiteral("The server did not start its SFTP service.\r\n\r\n") + connection->LastError());
    }
    events.LoginEnded();
    return {LogInOutcome::Result::LoggedIn, QString(), QString()};
}

void SftpUploadTarget::CheckHostKey(const QString& host, int port)
{
    const HostKey key = ServerHostKey(connection->Session());
    const QString shown = key.typeName + QLatin1Char(' ') + key.fingerprint;
    const KnownHostsVerdict known = CheckKnownHosts(connection->Session(), UserKnownHostsFile(), host, port, key);
    // A connection made again accepts the key this target accepted before, and asks nothing.
    const QString trusted
        = config.trustedHostKey.trimmed().isEmpty() ? acceptedHostKey : config.trustedHostKey.trimmed();
    QString other;
    if (known.result == KnownHostsVerdict::Result::Changed)
        other = known.knownFingerprint;
    else if (known.result == KnownHostsVerdict::Result::Unknown && !trusted.isEmpty() && trusted != key.fingerprint)
        other = trusted;
    if (!other.isEmpty() || key.blob.isEmpty()) {
        Log(QStringLiteral("Host key changed: ") + shown);
        EndSession(QStringLiteral("The server's host key has changed!\r\n\r\nThe server showed ") + shown
                   + QStringLiteral(",\r\nbut the key known for it is ") + other
                   + QStringLiteral(".\r\n\r\nSomeone may be listening in; nothing was sent."));
    }
    if (known.result == KnownHostsVerdict::Result::Unknown && trusted.isEmpty()) {
        const UnknownHostKey unknown{HostAndPort(host, port), key.typeName, key.fingerprint, config.description};
        if (!AskTrustHostKey(requests, unknown, cancel))
            EndSession(QStringLiteral("The server's host key was not trusted, so the session was cancelled. ")
                       + QStringLiteral("Nothing was sent."));
        events.ProfileChosen({ProfileChoice::Setting::TrustedHostKey, config.description, key.fingerprint, QString(),
                              QStringLiteral("The trusted host key could not be stored with the profile.")});
    }
    acceptedHostKey = key.fingerprint;
    Log(QStringLiteral("Host key accepted: ") + shown);
}

void SftpUploadTarget::PrepareSession()
{
    const QString& startdir = config.startDirectory;
    events.StatusChanged(QStringLiteral("Changing Remote Directory"), StatusPaint::AtOnce);
    if (startdir.trimmed().isEmpty())
        EndSession(BlankStartDirectoryMessage());
    const std::optional<SftpChannel::Facts> facts = channel->Stat(startdir);
    if (!facts || !facts->folder)
        EndSession(StartDirectoryRefusedMessage(startdir));
}

QString SftpUploadTarget::UnusableNameNote(const QString& remotePath) const
{
    (void)remotePath;
    return QString();
}

bool SftpUploadTarget::FolderExists(const QString& remotePath)
{
    events.StatusChanged(QStringLiteral("Checking For Remote Directory"), StatusPaint::AtNextFrame);
    const std::optional<SftpChannel::Facts> facts = channel->Stat(remotePath);
    return facts && facts->folder;
}

void SftpUploadTarget::EnsureFolder(const QString& remotePath)
{
    for (const QString& level : RemotePathLevels(remotePath)) {
        if (!FolderExists(level))
            MakeFolder(level);
    }
}

void SftpUploadTarget::MakeFolder(const QString& remotePath)
{
    events.StatusChanged(QStringLiteral("Creating Remote Directory"), StatusPaint::AtOnce);
    if (channel->MakeFolder(remotePath)) {
        Log(QStringLiteral("Made folder ") + remotePath);
        return;
    }
    Log(QStringLiteral("Could not make folder ") + remotePath + QStringLiteral(": ") + channel->LastStatusText());
    if (channel->LastRefusalWasPermission())
        EndSession(DirectoryPermissionDeniedMessage());
}

void SftpUploadTarget::EndFile(const QString& localPath, bool stored, const QString& noteEnding)
{
    if (!noteEnding.isEmpty())
        AppendFileNote(record, localPath, noteEnding);
    events.FileEnded({localPath, stored, noteEnding});
}

FileOutcome SftpUploadTarget::UploadFile(const QString& localPath, const QString& remotePath, qint64 listedBytes)
{
    return Store(localPath, remotePath, listedBytes, std::nullopt);
}

FileOutcome SftpUploadTarget::ContinueCutFile(const QString& localPath, const QString& remotePath, qint64 listedBytes,
                                              bool localUnchanged)
{
    return Store(localPath, remotePath, listedBytes, localUnchanged);
}

void SftpUploadTarget::NoteSessionOnce(SharedCount<int>& noted, const QString& text)
{
    if (++noted == 1)
        Log(QStringLiteral("\r\n*** Note: ") + text + QStringLiteral("\r\n"));
}

void SftpUploadTarget::EndForLostConnection(const SocketError& error)
{
    const auto* lost = dynamic_cast<const ConnectionLostError*>(&error);
    if (config.reconnect && lost && !cancel.IsCancelled()) {
        // The open file goes with the connection, before whoever connects again makes a new one.
        const QString reason = lost->Reason();
        Close();
        throw ConnectionLostError(TransferErrorMessage(), reason);
    }
    EndSession(TransferErrorMessage());
}

std::optional<qint64> SftpUploadTarget::OffsetByRule(const QString& localPath, const QString& remotePath,
                                                     const QString& storePath, qint64 size, const QDateTime& modified)
{
    const RemoteFileHandling& handling = config.fileHandling;
    if (handling.existingFiles == ExistingFiles::Replace)
        return 0;
    const RemoteFileFacts remote = SftpRemoteFileFacts(*channel, remotePath);
    RemoteFileFacts partial;
    if (handling.existingFiles == ExistingFiles::Resume && storePath != remotePath)
        partial = SftpRemoteFileFacts(*channel, storePath);
    const ExistingFileChoice choice
        = ChooseForExistingFile(handling.existingFiles, handling.temporaryNames, size, modified, remote, partial);
    if (choice.lackedTime)
        NoteSessionOnce(record.NoTimesNoted, NoTimesNote());
    if (choice.action != ExistingFileChoice::Action::Skip)
        return choice.offset;
    ++record.AlreadyThereCount;
    EndFile(localPath, false, AlreadyThereNoteEnding());
    return std::nullopt;
}

FileOutcome SftpUploadTarget::Store(const QString& localPath, const QString& remotePath, qint64 listedBytes,
                                    std::optional<bool> cutWithLocalUnchanged)
{
    ++record.ReachedFileCount;
    QueuedShare share(record, std::max<qint64>(listedBytes, 0));
    LocalFileReader file;
    const LocalFileReader::Standing standing = file.Open(localPath);
    if (standing != LocalFileReader::Standing::Readable) {
        if (standing == LocalFileReader::Standing::Empty)
            events.StatusChanged(QStringLiteral("0 Length File...Skipping"), StatusPaint::AtNextFrame);
        const QString note = StandingNote(standing, file);
        EndFile(localPath, false, note);
        return {FileOutcome::Result::Skipped, note};
    }
    const qint64 size = file.Size();
    share.Resize(size);
    events.FileStarted({.remoteName = RemoteFileName(remotePath), .bytes = size, .remotePath = remotePath});

    const RemoteFileHandling& handling = config.fileHandling;
    const QString storePath = handling.temporaryNames ? TemporaryNameOf(remotePath) : remotePath;
    const QDateTime modified = LocalModificationTime(file);
    qint64 offset = 0;
    SftpChannel::File remote;
    try {
        if (!cutWithLocalUnchanged) {
            const std::optional<qint64> byRule = OffsetByRule(localPath, remotePath, storePath, size, modified);
            if (!byRule)
                return {FileOutcome::Result::Skipped, AlreadyThereNoteEnding()};
            offset = *byRule;
        } else if (*cutWithLocalUnchanged) {
            // What this upload wrote before the connection was lost stays; the rest follows it.
            const RemoteFileFacts written = SftpRemoteFileFacts(*channel, storePath);
            if (written.exists && written.size > 0 && written.size <= size)
                offset = written.size;
        }
        if (offset > 0 && !file.ContinueAt(offset))
            EndSession(file.Error());
        remote = channel->OpenForWriting(
            storePath, offset > 0 ? SftpChannel::OpenMode::AtOffset : SftpChannel::OpenMode::Truncate, offset);
    } catch (const SocketError& error) {
        EndForLostConnection(error);
    }
    if (!remote.IsOpen()) {
        if (channel->LastRefusalWasPermission())
            EndSession(PermissionDeniedMessage());
        const QString note = NotStoredNoteEnding(static_cast<int>(channel->LastStatus()), channel->LastStatusText());
        EndFile(localPath, false, note);
        return {FileOutcome::Result::Skipped, note};
    }
    share.Sending();
    events.FileSending();

    SftpBlockProgress progress(record, events, size, offset);
    SftpSendEnd sent = SftpSendEnd::Sent;
    bool closed = false;
    try {
        sent = SendFileBytes(remote, file, size - offset,
                             [&](qint64 acknowledged) { progress.CountUpTo(offset + acknowledged); });
        if (sent == SftpSendEnd::Sent && !file.StillWhole())
            sent = SftpSendEnd::LocalFileFailed;
        if (sent == SftpSendEnd::Sent) {
            events.StatusChanged(WaitingForConfirmationStatus(), StatusPaint::AtNextFrame);
            events.Flush();
            closed = remote.Close();
        }
    } catch (const SocketError& error) {
        EndForLostConnection(error);
    }
    file.Close();
    if (sent == SftpSendEnd::LocalFileFailed)
        EndSession(file.Error());
    if (sent == SftpSendEnd::Refused || !closed) {
        if (channel->LastRefusalWasPermission())
            EndSession(PermissionDeniedMessage());
        const QString note = NotStoredNoteEnding(static_cast<int>(channel->LastStatus()), channel->LastStatusText());
        EndFile(localPath, false, note);
        return {FileOutcome::Result::Skipped, note};
    }

    QString sizeNote;
    try {
        if (config.verifyUploads) {
            const std::optional<qint64> held = RemoteSize(storePath);
            if (!held) {
                sizeNote = SizeNotCheckedNoteEnding(0, QString());
            } else if (*held != size) {
                const QString note = NotVerifiedNoteEnding(*held, size);
                EndFile(localPath, false, note);
                return {FileOutcome::Result::Skipped, note};
            }
        }
        QString renameNote;
        if (storePath != remotePath && !SftpRenameIntoPlace(*channel, storePath, remotePath, renameNote)) {
            EndFile(localPath, false, renameNote);
            return {FileOutcome::Result::Skipped, renameNote};
        }
        if (handling.keepTimes && modified.isValid()
            && !channel->SetModifiedTime(remotePath, modified.toSecsSinceEpoch()))
            NoteSessionOnce(record.NoTimeKeepingNoted, CannotKeepTimesNote());
    } catch (const SocketError& error) {
        EndForLostConnection(error);
    }
    ++record.UploadedFileCount;
    // A cut file counts whole: this session sent it all.
    const qint64 uploaded = cutWithLocalUnchanged ? size : size - offset;
    record.UploadedByteTotal += uploaded;
    Log(QStringLiteral("Stored ") + remotePath + QStringLiteral(", ") + GroupedDigits(uploaded)
        + QStringLiteral(" bytes"));
    EndFile(localPath, true, sizeNote);
    return {FileOutcome::Result::Stored, sizeNote};
}

std::optional<qint64> SftpUploadTarget::RemoteSize(const QString& remotePath)
{
    const std::optional<SftpChannel::Facts> facts = channel->Stat(remotePath);
    if (!facts || facts->bytes < 0)
        return std::nullopt;
    return facts->bytes;
}

void SftpUploadTarget::LogOff()
{
    try {
        if (channel)
            channel->Shut();
    } catch (const SocketError&) {
    }
}

void SftpUploadTarget::Close()
{
    channel.reset();
    const std::lock_guard lock(connectionGuard);
    connection.reset();
}

void SftpUploadTarget::EndSession(const QString& message)
{
    TearDown({message});
    throw SessionUnwind{};
}

void SftpUploadTarget::TearDown(const SessionTearDown& ended)
{
    // A session that was cancelled, or that another of its connections ended, has shown its end.
    if (cancel.IsCancelled() || (mayEndSession && !mayEndSession()))
        throw SessionUnwind{};
    // A cause names the profile's server, in the log too; without a host there is none to name.
    SessionTearDown tearDown = ended;
    if (tearDown.cause) {
        CompleteCause(*tearDown.cause, config);
        if (tearDown.cause->host.isEmpty())
            tearDown.cause.reset();
        else
            Log(TearDownLogLine(*tearDown.cause));
    }
    Log(QStringLiteral("Transfer aborted"));
    Log(QStringLiteral("Connection terminated"));
    events.SessionTornDown(tearDown);
    Close();
    throw SessionUnwind{};
}
