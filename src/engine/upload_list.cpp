#include "engine/upload_list.h"

UploadList::UploadList()
    : entries{QString()}
{
}

void UploadList::Append(const QString& path)
{
    entries.append(path);
}
