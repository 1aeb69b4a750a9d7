/*
 * Turns time-out text into the whole number it begins with.
 */
#include "settings/connect_timeout.h"

#include "text/leading_number.h"

#include <algorithm>

QString ConnectTimeoutText(const QString& typed)
{
    return QString::number(LeadingWholeNumber(typed));
}

int ConnectTimeoutSeconds(const QString& stored)
{
    // Clamping precedes the cast, so 5000 gives 3600.
    return static_cast<int>(std::clamp<qint64>(LeadingWholeNumber(stored), 0, kMaxConnectTimeoutSeconds));
}
