#pragma once

#include <QByteArray>
#include <QStringList>

// What a child process did, measured by the system: wall time, processor time (user and system) and
// its peak resident memory.
struct ChildRun
{
    bool started = false;
    int exitCode = -1;
    QByteArray output; // standard output; standard error goes to ours
    double wallSeconds = 0;
    double cpuSeconds = 0;
    qint64 peakKiB = 0;
};

// Runs program with arguments, waits for it, and measures it.
ChildRun RunChild(const QString& program, const QStringList& arguments);

// The value of "key=value" on the output line that starts with prefix, or an empty text. The field
// "why", always written last, runs to the end of its line.
QString FieldOf(const QByteArray& output, const QString& prefix, const QString& key);
