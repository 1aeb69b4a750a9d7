#pragma once

#include <QtGlobal>

class ProgressPoster;
struct SessionRecord;

// A file's progress over SFTP, in the 4096-byte blocks every upload counts in: each whole block the
// server has acknowledged (and the file's last, shorter one) is added to the record's sent bytes and
// shown, with the user interface's turn between blocks. The count never goes back.
class SftpBlockProgress
{
public:
    SftpBlockProgress(SessionRecord& record, ProgressPoster& events, qint64 size);

    void CountUpTo(qint64 acknowledged);

private:
    SessionRecord& record;
    ProgressPoster& events;
    qint64 size;
    qint64 counted = 0;
};
