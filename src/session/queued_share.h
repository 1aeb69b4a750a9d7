#pragma once

#include "session/session_record.h"

#include <QtGlobal>

// A file's share of the session's queued byte total, whatever protocol sends it: its size once it is
// open, and nothing when it is left before its first byte went out (skipped or refused), so that the
// total stays reachable.
class QueuedShare
{
public:
    QueuedShare(SessionRecord& record, qint64 listedBytes)
        : record(record)
        , bytes(listedBytes)
    {
    }
    ~QueuedShare()
    {
        if (!sending)
            record.QueuedByteTotal -= bytes;
    }
    QueuedShare(const QueuedShare&) = delete;
    QueuedShare& operator=(const QueuedShare&) = delete;

    void Resize(qint64 size)
    {
        record.QueuedByteTotal += size - bytes;
        bytes = size;
    }
    void Sending() { sending = true; }

private:
    SessionRecord& record;
    qint64 bytes;
    bool sending = false;
};
