#include "engine/upload_list.h"

#include <QFileInfo>

UploadList::UploadList()
    : entries{QString()}
    , bytes{0}
{
}

void UploadList::Append(const QString& path, qint64 bytes)
{
    entries.append(path);
    this->bytes.append(bytes);
}

bool IsFolderEntry(const QString& path)
{
    return QFileInfo(path).isDir();
}
