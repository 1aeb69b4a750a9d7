#pragma once

#include "session/session_record.h"
#include "session/upload_target.h"

#include <QString>
#include <QtGlobal>

// A folder entry of the upload list, mirrored below the start directory: its remote directory is made,
// level by level. A file that became a folder is not sent, so its listed bytes leave the queued total.
// A folder the target cannot name (FTP: one holding a line break) gets its note and nothing is made for
// it; its files still come to the upload, which gives each its own note. Returns the remote folder made,
// or nothing when it could not be named.
QString MirrorFolderEntry(UploadTarget& target, SessionRecord& record, const QString& localPath, qint64 listedBytes,
                          const QString& base);
