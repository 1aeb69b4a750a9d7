#pragma once

#include "ftp/remote_file_facts.h"
#include "settings/connection_options.h"

#include <QDateTime>
#include <QtGlobal>

// What the upload does with one file, given what the server holds.
struct ExistingFileChoice
{
    enum class Action
    {
        Store, // the whole file, over anything there
        Skip, // already on the server
        Resume, // the data from offset on, after what the server holds
    };
    Action action = Action::Store;
    qint64 offset = 0;
    // A time would have decided, but the server gave none: nothing is skipped or resumed.
    bool lackedTime = false;
};

// The profile's rule for a file of localSize bytes last changed at localModified (UTC), with the facts
// of the remote file and, under temporary names, of the temporary file an earlier session left. A remote
// copy counts as the file when it is not older than the local file: stored after the local file last
// changed, or given its time when times are kept. Times are compared in whole seconds, as servers give
// them.
//
// - Replace: Store.
// - SkipSame: Skip when the remote file has the local size and is not older; otherwise Store.
// - Resume: as SkipSame; then, when the file that resumes (the temporary one under temporary names,
//   otherwise the remote file itself) is shorter, not empty and not older, Resume from its size; an
//   older one is stored over.
ExistingFileChoice ChooseForExistingFile(ExistingFiles rule, bool temporaryNames, qint64 localSize,
                                         const QDateTime& localModified, const RemoteFileFacts& remote,
                                         const RemoteFileFacts& partial);
