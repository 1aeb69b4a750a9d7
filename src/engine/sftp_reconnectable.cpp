#include "engine/sftp_reconnectable.h"

#include "engine/continue_cut_file.h"
#include "session/session_record.h"
#include "sftp/sftp_upload_target.h"

#include <algorithm>

std::function<bool()>& SftpReconnectable::MayEndSession()
{
    return target.mayEndSession;
}

FileOutcome SftpReconnectable::ContinueCut(UploadTarget& /*connection*/, const CutFile& cut)
{
    const LocalFileStanding now = LocalFileStandingOf(cut.localPath);
    const bool unchanged = now.size > 0 && now == cut.atStart;
    // The upload that goes on reaches the file and counts it afresh: the cut one's counts go. A file cut
    // before it was open took its share out of the queued total as it went.
    const qint64 listed = std::max<qint64>(cut.listedBytes, 0);
    --record.ReachedFileCount;
    record.SentByteTotal -= cut.reached.countedBytes;
    record.QueuedByteTotal += cut.reached.sending ? listed - std::max<qint64>(cut.atStart.size, 0) : listed;
    // Cut before the file was open for writing: what the server holds is not this upload's.
    if (!cut.reached.sending)
        return target.UploadFile(cut.localPath, cut.remotePath, cut.listedBytes);
    return target.ContinueCutFile(cut.localPath, cut.remotePath, cut.listedBytes, unchanged);
}
