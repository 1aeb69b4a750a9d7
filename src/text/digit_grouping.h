#pragma once

#include <QString>
#include <QtGlobal>

// A byte total as the pattern "###,###,###,###,###" writes it: digits in groups of three with the
// user's thousands separator, no leading zeros, and no digits at all for 0.
QString GroupedDigits(qint64 value);
