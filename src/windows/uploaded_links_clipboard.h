#pragma once

#include <QString>
#include <QStringList>

class SessionHandle;

// The status window's line under the summary once the links are on the clipboard.
QString LinksCopiedText();

// At the end of a session that stored files, when its profile names the web address of its start
// directory: puts the web address of each stored file on the clipboard, one a line, and returns them.
// Nothing happens, and nothing is returned, without a web address or without stored files.
QStringList CopyUploadedFileLinks(const SessionHandle* session, const QStringList& storedLocalPaths);
