#include "ftp/upload_texts.h"

#include "session/session_record.h"
#include "text/keep_printable.h"
#include "text/one_line_text.h"

const QString& UploadCaption()
{
    static const QString caption = QStringLiteral("Dropvane! - FTP Status");
    return caption;
}

QString RemoteFileName(const QString& remotePath)
{
    return remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

void AppendFileNote(SessionRecord& record, const QString& localPath, const QString& ending)
{
    record.AppendText(QStringLiteral("\r\n\r\n*** Note: ") + OneLineText(localPath) + ending + QStringLiteral("\r\n"));
}

bool HoldsLineBreak(const QString& path)
{
    return path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n'));
}

QString LineBreakNoteEnding()
{
    return QStringLiteral(" Name Holds A Line Break - Not Uploaded");
}

QString EmptyFileNoteEnding()
{
    return QStringLiteral(" 0 Length File - Not Uploaded");
}

QString NotFoundNoteEnding()
{
    return QStringLiteral(" Not Found - Not Uploaded");
}

QString NameNotUtf8NoteEnding()
{
    return QStringLiteral(" Name Is Not Valid UTF-8 - Not Uploaded");
}

QString NotPlainFileNoteEnding()
{
    return QStringLiteral(" Not A Plain File - Not Uploaded");
}

QString UnreadableNoteEnding(const QString& description)
{
    return QStringLiteral(" Cannot Be Read (%1) - Not Uploaded").arg(description);
}

QString NotStoredNoteEnding(int code, const QString& replyText)
{
    return QStringLiteral(" Not Stored - ") + QString::number(code) + QLatin1Char(' ') + KeepPrintable(replyText);
}

QString NotVerifiedNoteEnding(qint64 heldBytes, qint64 sentBytes)
{
    return QStringLiteral(" Not Verified - The Server Holds %1 Bytes Of %2 Sent - Not Counted")
        .arg(QString::number(heldBytes), QString::number(sentBytes));
}

QString SizeNotCheckedNoteEnding(int code, const QString& replyText)
{
    if (code == 0)
        return QStringLiteral(" Size Not Checked");
    return QStringLiteral(" Size Not Checked - ") + QString::number(code) + QLatin1Char(' ') + KeepPrintable(replyText);
}

QString PermissionDeniedMessage()
{
    return QStringLiteral("Could not upload file.\r\n\r\n*Permission Denied* error from server");
}

QString WaitingForConfirmationStatus()
{
    return QStringLiteral("Waiting For The Server To Confirm...");
}

QString TransferErrorMessage()
{
    return QStringLiteral("An Error Occured During The File Transfer");
}
