#pragma once

#include <QString>

// A local path made absolute against workingFolder and cleaned by its text alone: "." pieces and
// repeated or final "/" go, and each ".." takes away the piece before it (at the root it stays there).
// Symbolic links are not resolved: a link to a file is sent under the link's own name, and the path
// names what the user named. Every other piece is kept whole, blanks at either end and names such as
// "..." or ".x" included. An empty path names nothing and stays empty.
QString CleanLocalPath(const QString& path, const QString& workingFolder);
