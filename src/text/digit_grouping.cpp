#include "text/digit_grouping.h"

#include <QLocale>

QString GroupedDigits(qint64 value)
{
    if (value == 0)
        return QString();
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(value);
}
