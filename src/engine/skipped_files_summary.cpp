#include "engine/skipped_files_summary.h"

#include <algorithm>

QString SkippedFilesLine(const SessionRecord& record)
{
    const qint64 skipped = std::max<qint64>(0, record.QueuedFileCount - record.UploadedFileCount);
    if (skipped == 0)
        return QString();
    return QString::number(skipped) + QStringLiteral(" Skipped (see the log)");
}

bool EndsWithSummaryWithoutStores(const SessionRecord& record)
{
    return record.AlreadyThereCount > 0;
}
