#pragma once

#include <QString>

// Keeps the characters from blank (32) to tilde (126) except the double quote, in their order; drops
// everything else (line ends, tabs, every letter outside ASCII). Used on reply lines before they are
// logged.
QString KeepPrintable(const QString& text);
