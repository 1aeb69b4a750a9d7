#include "engine/upload_prompt.h"

namespace {
const QString kLineEnd = QStringLiteral("\r\n");

QString FilePart(qint64 fileCount)
{
    if (fileCount == 1)
        return QStringLiteral("1 File");
    return QString::number(fileCount) + QStringLiteral(" Files");
}

QString FolderPart(qint64 folderCount)
{
    if (folderCount == 0)
        return QString();
    if (folderCount == 1)
        return QStringLiteral(", 1 Directory");
    return QStringLiteral(", ") + QString::number(folderCount) + QStringLiteral(" Directories");
}
} // namespace

QString TransferTypeText(bool binaryMode, bool asciiMode, bool autoMode)
{
    QString text;
    if (binaryMode)
        text = QStringLiteral("Binary Mode");
    if (asciiMode)
        text = QStringLiteral("ASCII Mode");
    if (autoMode)
        text = QStringLiteral("Auto Mode");
    return text;
}

QString UploadCountsText(qint64 fileCount, qint64 folderCount)
{
    return FilePart(fileCount) + FolderPart(folderCount);
}

QString SftpTransferTypeText()
{
    return QStringLiteral("Binary (SFTP)");
}

QString UploadPrompt(qint64 fileCount, qint64 folderCount, const UploadPromptFields& fields)
{
    return QStringLiteral("Upload ") + UploadCountsText(fileCount, folderCount) + kLineEnd
        + QStringLiteral("Using Server Description: ") + kLineEnd + kLineEnd + fields.description + kLineEnd + kLineEnd
        + QStringLiteral("Host: ") + fields.hostname + kLineEnd + QStringLiteral("Port #: ") + fields.port + kLineEnd
        + QStringLiteral("Username: ") + fields.userName + kLineEnd + QStringLiteral("Transfer Type: ")
        + fields.transferType + kLineEnd + QStringLiteral("Server Path: ") + fields.startdir;
}
