#include "engine/leave_out_patterns.h"

#include <QRegularExpressionMatch>

LeaveOutPatterns::LeaveOutPatterns(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& pattern : text.split(blanks, Qt::SkipEmptyParts)) {
        if (patterns.contains(pattern))
            continue;
        patterns << pattern;
        expressions << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern));
    }
}

bool LeaveOutPatterns::LeavesOut(const QString& name) const
{
    for (const QRegularExpression& expression : expressions) {
        if (expression.match(name).hasMatch())
            return true;
    }
    return false;
}
