#include "text/digit_grouping.h"

#include <QLocale>

QString GroupedDigits(qint64 value)
{
    if (value == 0)
        return QString();
    // Qt follows CLDR here, which groups 12,34,567 in Indian locales and leaves four-digit numbers
    // ungrouped in Spanish and Polish; the byte totals are always written in groups of three.
    const QLocale locale;
    const QString separator = locale.groupSeparator();
    const QString digits = QString::number(value).remove(QLatin1Char('-'));
    QString grouped;
    grouped.reserve(digits.size() + (digits.size() / 3) * separator.size() + 1);
    if (value < 0)
        grouped += locale.negativeSign();
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits.at(i);
    }
    return grouped;
}
