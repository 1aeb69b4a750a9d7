#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// The Options window's "Leave out": name patterns separated by blanks ("node_modules *.tmp *~ Thumbs.db"),
// matched against each file and folder name found inside a dropped folder. A pattern matches a whole
// name, case included (file names are told apart by case here): "*" stands for any run of characters,
// "?" for one, "[...]" for one of a set. An empty text leaves nothing out.
class LeaveOutPatterns
{
public:
    LeaveOutPatterns() = default;
    explicit LeaveOutPatterns(const QString& text);

    bool IsEmpty() const { return expressions.isEmpty(); }
    // The patterns as typed, in order, each once.
    QStringList Patterns() const { return patterns; }
    // Whether one of the patterns matches the whole name.
    bool LeavesOut(const QString& name) const;

private:
    QStringList patterns;
    QList<QRegularExpression> expressions;
};
