#include "engine/folder_entry.h"

#include "engine/remote_path.h"

QString MirrorFolderEntry(UploadTarget& target, SessionRecord& record, const QString& localPath, qint64 listedBytes,
                          const QString& base)
{
    record.QueuedByteTotal -= listedBytes;
    const QString folder = RemoteFolderPath(base, localPath);
    const QString unusable = target.UnusableNameNote(folder);
    if (!unusable.isEmpty()) {
        target.NoteEntry(localPath, unusable);
        return QString();
    }
    target.EnsureFolder(folder);
    return folder;
}
