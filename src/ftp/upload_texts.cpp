#include "ftp/upload_texts.h"

#include "ftp/session_state.h"
#include "text/keep_printable.h"

namespace {
// Appends the decimal digits of a value that is not negative.
void AppendDecimal(QString& text, qint64 value)
{
    char16_t digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0)
        text += QChar(digits[--count]);
}
} // namespace

int UploadPercentage(qint64 sent, qint64 size)
{
    return size > 0 ? static_cast<int>(sent * 100 / size) : 0;
}

BytesNowText::BytesNowText(qint64 size)
    : middle(QStringLiteral(" of ") + QString::number(size) + QStringLiteral(" Bytes ("))
{
}

QString BytesNowText::Text(qint64 sent, int percent) const
{
    QString text;
    text.reserve(20 + middle.size() + 6);
    AppendDecimal(text, sent);
    text += middle;
    AppendDecimal(text, percent);
    text += QLatin1String("%)");
    return text;
}

QString MinimizedUploadCaption(qint64 fileNumber, qint64 queuedFiles, int percent)
{
    return QStringLiteral("File %1 of %2 (%3%)").arg(fileNumber).arg(queuedFiles).arg(percent);
}

const QString& UploadCaption()
{
    static const QString caption = QStringLiteral("Dropvane! - FTP Status");
    return caption;
}

QString RemoteFileName(const QString& remotePath)
{
    return remotePath.mid(remotePath.lastIndexOf(QLatin1Char('/')) + 1);
}

void AppendFileNote(const QString& localPath, const QString& ending)
{
    SessionState.SessionLog += QStringLiteral("\r\n\r\n*** Note: ") + localPath + ending + QStringLiteral("\r\n");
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

QString PermissionDeniedMessage()
{
    return QStringLiteral("Could not upload file.\r\n\r\n*Permission Denied* error from server");
}

QString TransferErrorMessage()
{
    return QStringLiteral("An Error Occured During The File Transfer");
}
