#pragma once

#include <QString>

// The text without the blanks (spaces) at either end; other white space, such as a tab typed into a
// password, is kept.
QString TrimBlanks(const QString& text);
