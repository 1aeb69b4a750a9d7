#pragma once

#include <QString>

// The help page's file name.
inline const QString kHelpPageName = QStringLiteral("dropvane-help.html");

// Where Help finds its page for a program started from `programFolder`: beside the program (a build
// folder), else in the data folder an install puts it in, found from the program's own place
// (<prefix>/bin/dropvane reads <prefix>/share/dropvane/), so an install under any prefix finds it. When the
// page is in neither, the place beside the program, for the message that says it could not be opened.
QString HelpPagePath(const QString& programFolder);
