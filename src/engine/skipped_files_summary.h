#pragma once

#include "session/session_record.h"

#include <QString>

// The summary's line about the files a session did not store, for whatever reason (already on the
// server, empty, refused, not verified): "<count> Skipped (see the log)"; empty when every file was
// stored.
QString SkippedFilesLine(const SessionRecord& record);

// A session that stored nothing ends with its summary, not with "No files were transferred!", when it
// left files on the server as they were: everything it was to send is there.
bool EndsWithSummaryWithoutStores(const SessionRecord& record);
