#include "engine/upload_list.h"

#include <QFileInfo>

UploadList::UploadList()
    : entries{QString()}
{
}

void UploadList::Append(const QString& path)
{
    entries.append(path);
}

bool IsFolderEntry(const QString& path)
{
    return QFileInfo(path).isDir();
}
