#include "ftp/remote_directory.h"

#include "ftp/control_channel.h"
#include "ftp/dialogue_log_pause.h"
#include "ftp/ftp_client.h"
#include "ftp/tear_down_session.h"

#include <QStringList>

namespace {
constexpr int kDirectoryChangedCode = 250;
constexpr int kDirectoryCreatedCode = 257;

int ReadCode(FtpClient& client)
{
    QString text;
    return ReadReply(client, text);
}
} // namespace

QString BlankStartDirectoryMessage()
{
    return QStringLiteral("The remote server start directory for this entry is blank!")
        + QStringLiteral(" You must supply a starting remote directory!");
}

QString StartDirectoryRefusedMessage(const QString& startdir)
{
    return QStringLiteral("Could not change to directory:\r\n\r\n") + startdir
        + QStringLiteral("\r\n\r\non remote server!\r\n\r\nMake sure the remote directory exists and")
        + QStringLiteral(" that you have spelled it correctly.");
}

QString DirectoryPermissionDeniedMessage()
{
    return QStringLiteral("Could not create directory.\r\n\r\n*Permission Denied* error from server");
}

void ChangeToStartDirectory(FtpClient& client)
{
    const QString& startdir = client.Config().startDirectory;
    client.Events().StatusChanged(QStringLiteral("Changing Remote Directory"), StatusPaint::AtOnce);
    if (!SendCommand(client, QStringLiteral("CWD ") + startdir))
        return;
    if (ReadCode(client) == kDirectoryChangedCode)
        return;
    if (startdir.trimmed().isEmpty()) {
        TearDownSessionBecause(client, BlankStartDirectoryMessage(), client.lastReplyLine);
        return;
    }
    TearDownSessionBecause(client, StartDirectoryRefusedMessage(startdir), client.lastReplyLine);
}

bool RemoteDirectoryExists(FtpClient& client, const QString& path)
{
    client.Events().StatusChanged(QStringLiteral("Checking For Remote Directory"), StatusPaint::AtNextFrame);
    const DialogueLogPause quiet(client.LogDialogue());
    if (!SendCommand(client, QStringLiteral("CWD ") + path))
        return true;
    return ReadCode(client) == kDirectoryChangedCode;
}

QStringList RemotePathLevels(const QString& path)
{
    const QStringList pieces = path.split(QLatin1Char('/'));
    QStringList levels;
    QString prefix;
    for (qsizetype k = 1; k < pieces.size(); ++k) {
        prefix += QLatin1Char('/') + pieces.at(k);
        levels << prefix;
    }
    return levels;
}

void EnsureRemotePath(FtpClient& client, const QString& path)
{
    for (const QString& level : RemotePathLevels(path)) {
        if (!RemoteDirectoryExists(client, level))
            MakeRemoteDirectory(client, level);
    }
}

void MakeRemoteDirectory(FtpClient& client, const QString& path)
{
    client.Events().StatusChanged(QStringLiteral("Creating Remote Directory"), StatusPaint::AtOnce);
    if (!SendCommand(client, QStringLiteral("MKD ") + path))
        return;
    QString text;
    if (ReadReply(client, text) == kDirectoryCreatedCode) {
        // A folder just made holds nothing: the files stored into it need no listing (only a profile that
        // asks about files already on the server keeps listings).
        if (client.Config().fileHandling.existingFiles != ExistingFiles::Replace)
            client.listings.folders.insert(path, QHash<QString, RemoteFileFacts>());
        NoteFolderExists(client, path);
        return;
    }
    if (text.contains(QLatin1String("Permission"), Qt::CaseSensitive)) {
        TearDownSessionBecause(client, DirectoryPermissionDeniedMessage(), client.lastReplyLine);
        return;
    }
}
