#pragma once

#include "engine/upload_list.h"
#include "ftp/remote_file_probes.h"

#include <QList>
#include <QString>

// The file entries that follow entry k of the upload list, up to the next folder entry and at most
// `most` of them, with the remote paths they are stored under below base: what a connection that sends
// the list in order will send next.
QList<ComingFile> ComingFilesAfter(const UploadList& uploadList, qsizetype k, const QString& base, int most);
