#pragma once

#include <QString>

// The connection time-out as it is stored: the whole number that the typed text begins with, as decimal
// text ("45abc" gives "45", "abc" gives "0").
QString ConnectTimeoutText(const QString& typed);

// The longest connection time-out, in seconds. Longer values are taken as this: an hour is already far
// past any server that is merely slow, and the milliseconds stay well inside an int.
inline constexpr int kMaxConnectTimeoutSeconds = 3600;

// The seconds the stored "Connect Timeout" text stands for: the number it begins with, rounded half to
// even, 0 when it does not begin with one. Negative values count as 0 (no time-out) and values above
// kMaxConnectTimeoutSeconds as that bound.
int ConnectTimeoutSeconds(const QString& stored);
