#pragma once

#include "engine/upload_list.h"

#include <QStringList>

struct SessionRecord;

// Takes one drop into the session's record: empties its log, gives the main window the focus, resets the four session
// counters (not the connect countdown) and builds the upload list from the dropped paths in their
// order, each dropped folder followed by its expansion.
//
// Each path is made absolute and cleaned by its text (CleanLocalPath), whatever brought it (a drop, the
// command line, Open With, a later start's hand-over), so that no "." or ".." reaches a remote path.
// Otherwise paths are taken whole: no length limit, no characters removed and no blanks trimmed at
// either end, since a file name may begin or end with a blank and a trimmed path can name another file.
// An empty path names nothing and is passed over.
UploadList TakeDrop(SessionRecord& record, const QStringList& droppedPaths);
