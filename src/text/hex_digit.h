#pragma once

#include <QChar>

// The value of one upper-case hexadecimal digit (0-9, A-F); -1 for anything else.
int UpperHexDigitValue(QChar c);
