#include "engine/expand_folder.h"

#include "ftp/session_state.h"
#include "platform/event_processing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace {

// Every name in the folder, hidden ones, pipes and devices included, in the order the file system
// gives them: this program decides what to leave out, not the listing.
class FolderNames
{
public:
    explicit FolderNames(const QString& folder)
        : names(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
    {
    }
    bool Next(QString& name)
    {
        if (!names.hasNext())
            return false;
        name = names.nextFileInfo().fileName();
        return true;
    }

private:
    QDirIterator names;
};

bool IsHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.'));
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// A real folder, not a link to one.
bool IsFolderToDescend(const QFileInfo& entry)
{
    return entry.isDir() && !entry.isSymLink();
}

// A regular file, directly or through a symbolic link.
bool IsFileToSend(const QFileInfo& entry)
{
    return entry.isFile();
}

} // namespace

void ExpandFolder(const QString& folder)
{
    QStringList subfolders;
    {
        FolderNames names(folder);
        QString name;
        while (names.Next(name)) {
            if (!IsHiddenName(name)) {
                const QString path = JoinPath(folder, name);
                if (IsFolderToDescend(QFileInfo(path))) {
                    SessionState.FolderListing.append(path);
                    subfolders.append(path);
                    ++SessionState.QueuedFolderCount;
                }
            }
            ProcessPendingEvents();
        }
    }
    {
        FolderNames names(folder);
        QString name;
        while (true) {
            const bool more = names.Next(name);
            ProcessPendingEvents();
            if (!more)
                break;
            if (IsHiddenName(name))
                continue;
            const QString path = JoinPath(folder, name);
            if (IsFileToSend(QFileInfo(path))) {
                ++SessionState.QueuedFileCount;
                SessionState.FolderListing.append(path);
            }
        }
    }
    ProcessPendingEvents();
    for (const QString& subfolder : subfolders)
        ExpandFolder(subfolder);
    ProcessPendingEvents();
}
