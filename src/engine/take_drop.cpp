#include "engine/take_drop.h"

#include "engine/expand_folder.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"
#include "platform/clean_local_path.h"

#include <QDir>
#include <QFileInfo>

namespace {
void ResetSessionCounters()
{
    SessionState.UploadedFileCount = 0;
    SessionState.QueuedFileCount = 0;
    SessionState.UploadedByteTotal = 0;
    SessionState.QueuedFolderCount = 0;
    SessionState.QueuedByteTotal = 0;
    SessionState.ReachedFileCount = 0;
    SessionState.SentByteTotal = 0;
}

// A file's size as the list is built, for the session's overall progress; the upload corrects the
// total when the file has changed by its turn.
void AppendEntry(UploadList& uploadList, const QString& path)
{
    const QFileInfo entry(path);
    const qint64 bytes = entry.isFile() ? entry.size() : 0;
    uploadList.Append(path, bytes);
    SessionState.QueuedByteTotal += bytes;
}

void AppendFolderAndItsTree(UploadList& uploadList, const QString& folder)
{
    ++SessionState.QueuedFolderCount;
    SessionState.FolderListing = QStringList{folder};
    ExpandFolder(folder);
    for (const QString& entry : std::as_const(SessionState.FolderListing)) {
        if (!entry.trimmed().isEmpty())
            AppendEntry(uploadList, entry);
    }
}
} // namespace

UploadList TakeDrop(const QStringList& droppedPaths)
{
    SessionState.SessionLog.clear();
    if (SessionWindows* windows = CurrentSessionWindows())
        windows->FocusMainWindow();
    ResetSessionCounters();
    UploadList uploadList;
    const QString workingFolder = QDir::currentPath();
    for (const QString& droppedPath : droppedPaths) {
        if (droppedPath.isEmpty())
            continue;
        const QString path = CleanLocalPath(droppedPath, workingFolder);
        // A dropped link to a folder is the folder the user meant; only links inside it are not followed.
        if (QFileInfo(path).isDir()) {
            AppendFolderAndItsTree(uploadList, path);
        } else {
            AppendEntry(uploadList, path);
            ++SessionState.QueuedFileCount;
        }
    }
    return uploadList;
}
