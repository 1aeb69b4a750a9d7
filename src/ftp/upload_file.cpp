#include "ftp/upload_file.h"

#include "ftp/control_channel.h"
#include "ftp/data_connection.h"
#include "ftp/ftp_sockets.h"
#include "ftp/local_file_reader.h"
#include "ftp/profile_editor_view.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"
#include "ftp/transfer_type_for.h"
#include "ftp/upload_texts.h"
#include "platform/event_processing.h"
#include "text/progress_text.h"

#include <QByteArray>
#include <algorithm>

namespace {
constexpr qint64 kBlockBytes = 4096;
constexpr int kTypeAccepted = 200;
constexpr int kStoreStarting = 150;
// "Data connection already open; transfer starting": servers that open an active data connection as
// soon as PORT arrives say this instead of 150.
constexpr int kStoreStartingOnOpenConnection = 125;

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
    const ProfileEditorView* editor = CurrentProfileEditor();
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
    if (!SendCommand(TypeCommand(localPath)) || ReadReply(replyText) != kTypeAccepted) {
        CloseDataConnection();
        return false;
    }
    if (remotePath.isEmpty())
        return false;
    if (!OfferDataConnection())
        return false;
    if (!SendCommand(QStringLiteral("STOR ") + remotePath)) {
        CloseDataConnection();
        return false;
    }
    const int storeCode = ReadReply(replyText);
    if (storeCode != kStoreStarting && storeCode != kStoreStartingOnOpenConnection) {
        if (replyText.contains(QLatin1String("Permission"))) {
            TearDownSession(PermissionDeniedMessage());
            return false;
        }
        Socket2().Cancel();
        CloseDataConnection();
        return false;
    }
    if (!TakeDataConnection())
        return false;

    if (StatusView* view = CurrentStatusView()) {
        view->SetCurrentFile(RemoteFileName(remotePath));
        view->SetStatus(QStringLiteral("Uploading File"));
        view->Repaint();
    }

    // One buffer for the whole file, and per block only the read, the send and the values the status
    // window shows.
    QByteArray block(kBlockBytes, Qt::Uninitialized);
    char* const blockBytes = block.data();
    SocketControl& data = Socket2();
    share.Sending();
    qint64 remaining = size;
    qint64 sent = 0;
    while (true) {
        qint64 length = std::min(kBlockBytes, remaining);
        if (!file.ReadExactly(blockBytes, length)) {
            // Dropped, not closed: a closed connection would tell the server that the file is complete.
            data.SetAction(SocketAction::DropConnection);
            TearDownSession(file.Error());
            return false;
        }
        remaining -= length;
        if (data.Send(block, length) == -1) {
            TearDownSession(TransferErrorMessage());
            return false;
        }
        sent += length;
        SessionState.SentByteTotal += length;
        if (StatusView* view = CurrentStatusView()) {
            view->SetOverallProgress({SessionState.ReachedFileCount, SessionState.QueuedFileCount,
                                      SessionState.SentByteTotal, SessionState.QueuedByteTotal});
            view->SetBarValue(sent);
            view->RefreshBar();
            const qint64 percent = PercentOf(sent, size);
            view->SetBytesNow(BytesNowText(sent, size, percent));
            if (view->IsMinimized())
                view->SetCaption(
                    FileCaptionText(SessionState.UploadedFileCount + 1, SessionState.QueuedFileCount, percent));
            else
                view->SetCaption(UploadCaption());
        }
        if (remaining == 0)
            break;
        ProcessEventsBetweenBlocks();
    }

    file.Close();
    data.Disconnect();

    const int closingCode = ReadReply(replyText);
    if (!IsCompletionReply(closingCode)) {
        AppendFileNote(localPath, NotStoredNoteEnding(closingCode, replyText));
        return false;
    }
    ++SessionState.UploadedFileCount;
    SessionState.UploadedByteTotal += size;
    if (StatusView* view = CurrentStatusView()) {
        view->SetBarValue(view->BarMax());
        view->RefreshBar();
    }
    return true;
}
