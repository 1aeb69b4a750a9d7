#include "engine/coming_files.h"

#include "engine/remote_path.h"

QList<ComingFile> ComingFilesAfter(const UploadList& uploadList, qsizetype k, const QString& base, int most)
{
    QList<ComingFile> files;
    for (qsizetype next = k + 1; next <= uploadList.EntryCount() && files.size() < most; ++next) {
        const QString& localPath = uploadList.Entry(next);
        if (IsFolderEntry(localPath))
            break;
        files.append({localPath, RemoteFileTargetFor(base, localPath).filePath});
    }
    return files;
}
