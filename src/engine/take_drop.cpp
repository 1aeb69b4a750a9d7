#include "engine/take_drop.h"

#include "engine/expand_folder.h"
#include "ftp/session_state.h"
#include "ftp/session_windows.h"

#include <QFileInfo>

namespace {
void ResetSessionCounters()
{
    SessionState.UploadedFileCount = 0;
    SessionState.QueuedFileCount = 0;
    SessionState.UploadedByteTotal = 0;
    SessionState.QueuedFolderCount = 0;
}

void AppendFolderAndItsTree(UploadList& uploadList, const QString& folder)
{
    ++SessionState.QueuedFolderCount;
    SessionState.FolderListing = QStringList{folder};
    ExpandFolder(folder);
    for (const QString& entry : std::as_const(SessionState.FolderListing)) {
        if (!entry.trimmed().isEmpty())
            uploadList.Append(entry);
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
    for (const QString& path : droppedPaths) {
        if (path.isEmpty())
            continue;
        // A dropped link to a folder is the folder the user meant; only links inside it are not followed.
        if (QFileInfo(path).isDir()) {
            AppendFolderAndItsTree(uploadList, path);
        } else {
            uploadList.Append(path);
            ++SessionState.QueuedFileCount;
        }
    }
    return uploadList;
}
