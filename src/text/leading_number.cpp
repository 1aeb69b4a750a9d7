#include "text/leading_number.h"

#include "text/rounding.h"

#include <limits>

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const qsizetype digitsStart = i;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    qsizetype digits = i - digitsStart;
    if (i < text.size() && text[i] == u'.') {
        qsizetype fractionEnd = i + 1;
        while (fractionEnd < text.size() && text[fractionEnd].isDigit() && text[fractionEnd].unicode() < 128)
            ++fractionEnd;
        if (fractionEnd - i - 1 > 0 || digits > 0) {
            digits += fractionEnd - i - 1;
            i = fractionEnd;
        }
    }
    if (digits == 0)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

qint64 LeadingWholeNumber(const QString& text)
{
    const double rounded = RoundHalfEven(LeadingNumber(text));
    constexpr double kHighest = 9.2e18;
    if (rounded >= kHighest)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -kHighest)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}
