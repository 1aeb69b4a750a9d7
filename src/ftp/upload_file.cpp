#include "ftp/upload_file.h"

#include "ftp/control_channel.h"
#include "ftp/data_connection.h"
#include "ftp/data_transfer.h"
#include "ftp/ftp_sockets.h"
#include "ftp/local_file_reader.h"
#include "ftp/session_profile.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "ftp/transfer_type_for.h"
#include "ftp/upload_texts.h"
#include "ftp/verify_upload.h"
#include "platform/event_processing.h"
#include "text/progress_text.h"

#include <QByteArray>
#include <algorithm>

namespace {
constexpr qint64 kBlockBytes = 4096;
// What one send hands the system at most: per-call costs dominate with single blocks.
constexpr qint64 kSendBytes = 64 * 1024;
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
bool ReadyToSend(LocalFileReader::Standing standing, const QString& localPath, const LocalFileReader& file)
{
    switch (standing) {
    case LocalFileReader::Standing::Readable:
        return true;
    case LocalFileReader::Standing::Empty:
        if (StatusView* view = CurrentStatusView())
            view->SetStatus(QStringLiteral("0 Length File...Skipping"));
        AppendFileNote(localPath, EmptyFileNoteEnding());
        return false;
    case LocalFileReader::Standing::NotFound:
        AppendFileNote(localPath, NotFoundNoteEnding());
        return false;
    case LocalFileReader::Standing::NameNotUtf8:
        AppendFileNote(localPath, NameNotUtf8NoteEnding());
        return false;
    case LocalFileReader::Standing::NotPlainFile:
        AppendFileNote(localPath, NotPlainFileNoteEnding());
        return false;
    case LocalFileReader::Standing::Unreadable:
        AppendFileNote(localPath, UnreadableNoteEnding(file.Error()));
        return false;
    }
    return false;
}

QString TypeCommand(const QString& localPath)
{
    const ProfileEditorView* editor = SessionProfile();
    if (editor && editor->AutoMode())
        return TransferTypeFor(localPath) == kBinaryTransfer ? QStringLiteral("TYPE I") : QStringLiteral("TYPE A");
    // Without an editor to read, binary: the bytes go out unchanged either way, and binary is what a
    // server stores unchanged.
    if (!editor || editor->BinaryMode())
        return QStringLiteral("TYPE I");
    return QStringLiteral("TYPE A");
}

void CloseDataConnection()
{
    if (Socket2().Active())
        Socket2().Disconnect();
}

// After STOR was answered but no active data connection came: ABOR ends the transfer the server waits
// for, so that the next command is answered in turn. A server that already gave up says so first (425
// or 426) and then answers ABOR.
void AbandonTransfer()
{
    if (!SendCommand(QStringLiteral("ABOR")))
        return;
    QString text;
    const int code = ReadReply(text);
    if (code >= 400 && code <= 499)
        ReadReply(text);
}

void ShowProgress(qint64 sent, qint64 size)
{
    StatusView* view = CurrentStatusView();
    if (!view)
        return;
    view->SetOverallProgress({SessionState.ReachedFileCount, SessionState.QueuedFileCount, SessionState.SentByteTotal,
                              SessionState.QueuedByteTotal});
    view->SetBarValue(sent);
    view->RefreshBar();
    const qint64 percent = PercentOf(sent, size);
    view->SetBytesNow(BytesNowText(sent, size, percent));
    if (view->IsMinimized())
        view->SetCaption(FileCaptionText(SessionState.UploadedFileCount + 1, SessionState.QueuedFileCount, percent));
    else
        view->SetCaption(UploadCaption());
}

// Offers the data connection, sends STOR and takes the connection; true when the data can be sent.
// In Auto, an active attempt that fails (PORT or EPRT refused, the server unable to connect, or no
// connection within the time-out) is retried once in passive mode, which then holds for the session.
bool StartTransfer(const QString& remotePath)
{
    DataConnectionKind kind = SessionDataConnectionKind();
    while (true) {
        const bool mayFallBack = kind == DataConnectionKind::Active && DataConnectionFallsBack();
        if (!OfferDataConnection(kind)) {
            if (!mayFallBack)
                return false;
            FallBackToPassive();
            kind = DataConnectionKind::Passive;
            continue;
        }
        if (!SendCommand(QStringLiteral("STOR ") + remotePath)) {
            CloseDataConnection();
            return false;
        }
        QString replyText;
        const int storeCode = ReadReply(replyText);
        if (storeCode != kStoreStarting && storeCode != kStoreStartingOnOpenConnection) {
            if (replyText.contains(QLatin1String("Permission"))) {
                TearDownSession(PermissionDeniedMessage());
                return false;
            }
            Socket2().Cancel();
            CloseDataConnection();
            if (!mayFallBack || storeCode != kCannotOpenDataConnection)
                return false;
            FallBackToPassive();
            kind = DataConnectionKind::Passive;
            continue;
        }
        if (TakeDataConnection(mayFallBack ? MissingDataConnection::Report : MissingDataConnection::EndSession))
            return true;
        AbandonTransfer();
        FallBackToPassive();
        kind = DataConnectionKind::Passive;
    }
}
// The file's share of the session's queued byte total: its size once it is open, and nothing when it
// is left before its first byte went out (skipped or refused), so the total stays reachable.
class QueuedShare
{
public:
    explicit QueuedShare(qint64 listedBytes)
        : bytes(listedBytes)
    {
    }
    ~QueuedShare()
    {
        if (!sending)
            SessionState.QueuedByteTotal -= bytes;
    }
    QueuedShare(const QueuedShare&) = delete;
    QueuedShare& operator=(const QueuedShare&) = delete;

    void Resize(qint64 size)
    {
        SessionState.QueuedByteTotal += size - bytes;
        bytes = size;
    }
    void Sending() { sending = true; }

private:
    qint64 bytes;
    bool sending = false;
};
} // namespace

bool UploadFile(const QString& localPath, const QString& remotePath, qint64 listedBytes)
{
    ++SessionState.ReachedFileCount;
    QueuedShare share(std::max<qint64>(listedBytes, 0));
    if (HoldsLineBreak(remotePath)) {
        AppendFileNote(localPath, LineBreakNoteEnding());
        return false;
    }
    LocalFileReader file;
    const LocalFileReader::Standing standing = file.Open(localPath);
    if (!ReadyToSend(standing, localPath, file))
        return standing == LocalFileReader::Standing::Empty;
    const qint64 size = file.Size();
    share.Resize(size);

    if (StatusView* view = CurrentStatusView()) {
        view->Repaint();
        view->SetAbortEnabled(true);
        view->SetCloseEnabled(false);
        view->SetViewLogEnabled(false);
        view->SetBarMin(0);
        view->SetBarMax(size + 1);
        view->SetBarValue(1);
        view->SetStatus(QStringLiteral("Determining Transfer Mode"));
        view->Repaint();
    }

    QString replyText;
    const QString typeCommand = TypeCommand(localPath);
    if (!SendCommand(typeCommand) || ReadReply(replyText) != kTypeAccepted) {
        CloseDataConnection();
        return false;
    }
    if (remotePath.isEmpty())
        return false;
    if (!StartTransfer(remotePath))
        return false;
    DataTransfer transfer(Socket2());
    share.Sending();

    if (StatusView* view = CurrentStatusView()) {
        view->SetCurrentFile(RemoteFileName(remotePath));
        view->SetStatus(QStringLiteral("Uploading File"));
        view->Repaint();
    }

    // The system is handed up to 64 KiB at a time, read ahead from the file, and takes what it has room
    // for. The 4096-byte block stays the unit of progress: for every whole block the system has taken
    // (and the file's last, shorter one), the count, the status window and the user interface's turn.
    QByteArray buffer(kSendBytes, Qt::Uninitialized);
    char* const bufferBytes = buffer.data();
    SocketControl& data = Socket2();
    qint64 readTotal = 0;
    qint64 sent = 0;
    qint64 counted = 0;
    qint64 pendingStart = 0;
    qint64 pendingEnd = 0;
    while (counted < size) {
        if (pendingStart == pendingEnd) {
            const qint64 length = std::min(kSendBytes, size - readTotal);
            if (!file.ReadExactly(bufferBytes, length)) {
                transfer.Abandon();
                TearDownSession(file.Error());
                return false;
            }
            readTotal += length;
            pendingStart = 0;
            pendingEnd = length;
        }
        const qint64 taken = data.SendAvailable(bufferBytes + pendingStart, pendingEnd - pendingStart);
        if (taken < 0) {
            TearDownSession(TransferErrorMessage());
            return false;
        }
        pendingStart += taken;
        sent += taken;
        while (sent - counted >= kBlockBytes || (sent == size && counted < size)) {
            const qint64 before = counted;
            counted = std::min(counted + kBlockBytes, sent);
            SessionState.SentByteTotal += counted - before;
            ShowProgress(counted, size);
            if (counted == size)
                break;
            ProcessEventsBetweenBlocks();
        }
    }
    // The closing reply's time-out runs from the last byte sent.
    Socket1().StartReplyClock();

    file.Close();
    // The file's last byte has gone: only now may the stream end cleanly.
    transfer.Finish();

    const int closingCode = ReadReply(replyText);
    if (!IsCompletionReply(closingCode)) {
        AppendFileNote(localPath, NotStoredNoteEnding(closingCode, replyText));
        return false;
    }
    if (!StoredSizeMatches(localPath, remotePath, typeCommand == QLatin1String("TYPE I"), size))
        return false;
    ++SessionState.UploadedFileCount;
    SessionState.UploadedByteTotal += size;
    if (StatusView* view = CurrentStatusView()) {
        view->SetBarValue(view->BarMax());
        view->RefreshBar();
    }
    return true;
}
