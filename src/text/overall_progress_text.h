#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Where a session stands as a whole: the file being sent, out of the files queued, and the bytes sent
// out of the bytes queued. Plain numbers, so the upload can hand them over after every block.
struct OverallProgress
{
    qint64 fileNumber = 0;
    qint64 fileCount = 0;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

// A byte count in decimal units with one decimal: "512 B", "45.2 MB", "1.2 GB".
QString DecimalBytesText(qint64 bytes);
// A duration as m:ss, or h:mm:ss from an hour on: "1:42", "1:02:03".
QString TimeLeftText(qint64 seconds);
// "File 3 of 120 · 45.2 MB of 1.2 GB · 11.3 MB/s · 1:42 left"; without a rate just the file and the
// bytes, and without the time left when the rate is nil.
QString OverallProgressText(const OverallProgress& progress, std::optional<double> bytesPerSecond);
// The session's end, what it stored as a whole: "120 files · 45.2 MB in 0:12 · 3.8 MB/s" ("1 file" for
// one). The time is the whole seconds nearest to milliseconds; the rate is over the exact time.
QString SessionTotalText(qint64 files, qint64 bytes, qint64 milliseconds);
