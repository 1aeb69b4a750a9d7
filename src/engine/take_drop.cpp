#include "engine/take_drop.h"

#include "engine/expand_folder.h"
#include "platform/clean_local_path.h"
#include "session/session_record.h"

#include <QDir>
#include <QFileInfo>

namespace {
void ResetSessionCounters(SessionRecord& record)
{
    record.UploadedFileCount = 0;
    record.QueuedFileCount = 0;
    record.UploadedByteTotal = 0;
    record.QueuedFolderCount = 0;
    record.QueuedByteTotal = 0;
    record.ReachedFileCount = 0;
    record.SentByteTotal = 0;
}

// A file's size as the list is built, for the session's overall progress; the upload corrects the
// total when the file has changed by its turn.
void AppendEntry(SessionRecord& record, UploadList& uploadList, const QString& path)
{
    const QFileInfo entry(path);
    const qint64 bytes = entry.isFile() ? entry.size() : 0;
    uploadList.Append(path, bytes);
    record.QueuedByteTotal += bytes;
}

void AppendFolderAndItsTree(SessionRecord& record, SessionEvents& events, UploadList& uploadList, const QString& folder,
                            const LeaveOutPatterns& leaveOut)
{
    ++record.QueuedFolderCount;
    record.FolderListing = QStringList{folder};
    QStringList leftOut;
    ExpandFolder(record, events, folder, leaveOut, leftOut);
    uploadList.AppendLeftOut(leftOut);
    for (const QString& entry : std::as_const(record.FolderListing)) {
        if (!entry.trimmed().isEmpty())
            AppendEntry(record, uploadList, entry);
    }
}
} // namespace

UploadList TakeDrop(SessionRecord& record, SessionEvents& events, const QStringList& droppedPaths,
                    const LeaveOutPatterns& leaveOut)
{
    record.SessionLog.clear();
    ResetSessionCounters(record);
    UploadList uploadList;
    const QString workingFolder = QDir::currentPath();
    for (const QString& droppedPath : droppedPaths) {
        if (droppedPath.isEmpty())
            continue;
        const QString path = CleanLocalPath(droppedPath, workingFolder);
        // A dropped link to a folder is the folder the user meant; only links inside it are not followed.
        if (QFileInfo(path).isDir()) {
            AppendFolderAndItsTree(record, events, uploadList, path, leaveOut);
        } else {
            AppendEntry(record, uploadList, path);
            ++record.QueuedFileCount;
        }
    }
    return uploadList;
}
