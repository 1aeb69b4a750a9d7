#include "ftp/remote_file_steps.h"

#include "ftp/control_channel.h"
#include "ftp/ftp_client.h"
#include "ftp/local_file_reader.h"
#include "ftp/remote_file_texts.h"
#include "ftp/reply_class.h"
#include "ftp/upload_texts.h"

#include <sys/stat.h>

namespace {
constexpr int kRenameFromAccepted = 350;

enum class RenameEnd
{
    Renamed,
    FromRefused, // RNFR refused: nothing to rename
    ToRefused, // RNTO refused: the name is taken, or not allowed
    NotSent,
};

// RNFR then RNTO; the last reply read goes to code and text.
RenameEnd RenameOnce(FtpClient& client, const QString& from, const QString& to, int& code, QString& text)
{
    code = 0;
    if (!SendCommand(client, QStringLiteral("RNFR ") + from))
        return RenameEnd::NotSent;
    code = ReadReply(client, text);
    if (code != kRenameFromAccepted)
        return RenameEnd::FromRefused;
    if (!SendCommand(client, QStringLiteral("RNTO ") + to))
        return RenameEnd::NotSent;
    code = ReadReply(client, text);
    return IsCompletionReply(code) ? RenameEnd::Renamed : RenameEnd::ToRefused;
}

// A note of the session's own, not of a file, logged once per session whichever connection finds it.
void LogSessionNoteOnce(FtpClient& client, SharedCount<int>& noted, const QString& text)
{
    if (++noted == 1)
        client.Log(QStringLiteral("\r\n*** Note: ") + text + QStringLiteral("\r\n"));
}

} // namespace

QString TemporaryNameOf(const QString& remotePath)
{
    return remotePath + QStringLiteral(".dvpart");
}

bool RenameIntoPlace(FtpClient& client, const QString& temporaryPath, const QString& remotePath, QString& noteEnding)
{
    int code = 0;
    QString text;
    RenameEnd end = RenameOnce(client, temporaryPath, remotePath, code, text);
    // Only a refused RNTO may mean that the name is taken; a refused RNFR leaves nothing to rename.
    if (end == RenameEnd::ToRefused) {
        QString deleteText;
        if (SendCommand(client, QStringLiteral("DELE ") + remotePath))
            ReadReply(client, deleteText);
        end = RenameOnce(client, temporaryPath, remotePath, code, text);
    }
    if (end == RenameEnd::Renamed)
        return true;
    noteEnding = NotRenamedNoteEnding(RemoteFileName(temporaryPath), code, text);
    return false;
}

QDateTime LocalModificationTime(const LocalFileReader& file)
{
    struct stat status
    {
    };
    if (file.Descriptor() < 0 || ::fstat(file.Descriptor(), &status) != 0)
        return {};
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(status.st_mtim.tv_sec), Qt::UTC);
}

void KeepModificationTime(FtpClient& client, const QString& remotePath, const QDateTime& modified)
{
    if (!client.features.Lists(QStringLiteral("MFMT"))) {
        LogSessionNoteOnce(client, client.Record().NoTimeKeepingNoted, CannotKeepTimesNote());
        return;
    }
    if (!modified.isValid())
        return;
    QString text;
    if (SendCommand(client,
                    QStringLiteral("MFMT ") + modified.toUTC().toString(QStringLiteral("yyyyMMddHHmmss"))
                        + QLatin1Char(' ') + remotePath))
        ReadReply(client, text);
}

void NoteServerGivesNoTimes(FtpClient& client)
{
    LogSessionNoteOnce(client, client.Record().NoTimesNoted, NoTimesNote());
}
