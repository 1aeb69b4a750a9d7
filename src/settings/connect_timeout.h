#pragma once

#include <QString>

// The connection time-out as it is stored: the whole number that the typed text begins with, as decimal
// text ("45abc" gives "45", "abc" gives "0").
QString ConnectTimeoutText(const QString& typed);
