#pragma once

#include <QString>

// A text, such as a file's path, shown on one line of the log or the plan: a name cannot break the line
// and pass for another entry. C0 controls and DEL are shown as their visible symbols (a line feed as
// U+240A), C1 controls and the Unicode line and paragraph separators as U+FFFD; every other character
// stays as it is.
QString OneLineText(const QString& text);
