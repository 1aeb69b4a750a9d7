#include "settings/connect_timeout.h"

#include "text/leading_number.h"

QString ConnectTimeoutText(const QString& typed)
{
    return QString::number(LeadingWholeNumber(typed));
}
