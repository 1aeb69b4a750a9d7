#include "sftp/sftp_block_progress.h"

#include "ftp/upload_texts.h"
#include "platform/event_processing.h"
#include "session/session_events.h"
#include "session/session_record.h"
#include "text/progress_text.h"

#include <algorithm>

namespace {
constexpr qint64 kBlockBytes = 4096;
} // namespace

SftpBlockProgress::SftpBlockProgress(SessionRecord& record, ProgressPoster& events, qint64 size)
    : record(record)
    , events(events)
    , size(size)
{
}

void SftpBlockProgress::CountUpTo(qint64 acknowledged)
{
    acknowledged = std::min(acknowledged, size);
    while (acknowledged - counted >= kBlockBytes || (acknowledged == size && counted < size)) {
        const qint64 before = counted;
        counted = std::min(counted + kBlockBytes, acknowledged);
        record.SentByteTotal += counted - before;
        const qint64 percent = PercentOf(counted, size);
        events.FileProgressed(
            {0,
             counted,
             BytesNowText(counted, size, percent),
             FileCaptionText(record.UploadedFileCount + 1, record.QueuedFileCount, percent),
             UploadCaption(),
             {record.ReachedFileCount, record.QueuedFileCount, record.SentByteTotal, record.QueuedByteTotal}});
        if (counted == size)
            break;
        ProcessEventsBetweenBlocks();
    }
}
