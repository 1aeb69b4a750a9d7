#pragma once

#include "engine/leave_out_patterns.h"
#include "engine/upload_list.h"

#include <QStringList>

class SessionEvents;
struct SessionRecord;

// Takes one drop into the session's record: empties its log, resets the four session counters (not the
// connect countdown) and builds the upload list from the dropped paths in their order, each dropped
// folder followed by its expansion (whose notes go to events as well).
//
// Each path is made absolute and cleaned by its text (CleanLocalPath), whatever brought it (a drop, the
// command line, Open With, a later start's hand-over), so that no "." or ".." reaches a remote path.
// Otherwise paths are taken whole: no length limit, no characters removed and no blanks trimmed at
// either end, since a file name may begin or end with a blank and a trimmed path can name another file.
// An empty path names nothing and is passed over.
//
// Inside dropped folders, files and folders whose names leaveOut matches are left out (and listed as
// such in the upload list); a dropped item itself is taken whatever its name.
UploadList TakeDrop(SessionRecord& record, SessionEvents& events, const QStringList& droppedPaths,
                    const LeaveOutPatterns& leaveOut = LeaveOutPatterns());
