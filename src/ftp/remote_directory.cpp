#include "ftp/remote_directory.h"

#include "ftp/control_channel.h"
#include "ftp/dialogue_log_pause.h"
#include "ftp/session_profile.h"
#include "ftp/session_state.h"
#include "ftp/status_view.h"
#include "ftp/tear_down_session.h"

#include <QStringList>

namespace {
constexpr int kDirectoryChangedCode = 250;
constexpr int kDirectoryCreatedCode = 257;

int ReadCode()
{
    QString text;
    return ReadReply(text);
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

void ChangeToStartDirectory(const QString& directory)
{
    SetStatusText(QStringLiteral("Changing Remote Directory"));
    RepaintStatusWindow();
    if (!SendCommand(QStringLiteral("CWD ") + directory))
        return;
    if (ReadCode() == kDirectoryChangedCode)
        return;
    // The messages name the box as the user sees it now.
    const ProfileEditorView* editor = SessionProfile();
    const QString startdir = editor ? editor->startdir() : directory;
    if (startdir.trimmed().isEmpty()) {
        TearDownSession(BlankStartDirectoryMessage());
        return;
    }
    TearDownSession(StartDirectoryRefusedMessage(startdir));
}

bool RemoteDirectoryExists(const QString& path)
{
    SetStatusText(QStringLiteral("Checking For Remote Directory"));
    const DialogueLogPause quiet;
    if (!SendCommand(QStringLiteral("CWD ") + path))
        return true;
    return ReadCode() == kDirectoryChangedCode;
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

void EnsureRemotePath(const QString& path)
{
    for (const QString& level : RemotePathLevels(path)) {
        if (!RemoteDirectoryExists(level))
            MakeRemoteDirectory(level);
    }
}

void MakeRemoteDirectory(const QString& path)
{
    SetStatusText(QStringLiteral("Creating Remote Directory"));
    RepaintStatusWindow();
    if (!SendCommand(QStringLiteral("MKD ") + path))
        return;
    QString text;
    if (ReadReply(text) == kDirectoryCreatedCode)
        return;
    if (text.contains(QLatin1String("Permission"), Qt::CaseSensitive)) {
        TearDownSession(DirectoryPermissionDeniedMessage());
        return;
    }
}
