#pragma once

#include <QString>
#include <QtGlobal>

// The numeric value that a text begins with: blanks before it are skipped, an optional sign and
// decimal digits with an optional fraction are read, and everything after them is ignored. A text that
// does not begin with a number gives 0 ("45abc" gives 45, "abc" gives 0, " 2.5" gives 2.5).
double LeadingNumber(const QString& text);

// LeadingNumber rounded to a whole number, a tie going to the even neighbour, and kept within 64 bits.
qint64 LeadingWholeNumber(const QString& text);
