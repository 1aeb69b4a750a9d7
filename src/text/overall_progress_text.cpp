#include "text/overall_progress_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
__extension__ using Wide = __int128;

const QString kSeparator = QStringLiteral(" \u00b7 ");

// Past this the time left says nothing a user could wait for (and would not fit the integer).
constexpr double kLongestTimeLeft = 1e9;

QString TwoDigits(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}
} // namespace

QString DecimalBytesText(qint64 bytes)
{
    bytes = std::max<qint64>(bytes, 0);
    if (bytes < 1000)
        return QString::number(bytes) + QStringLiteral(" B");
    static const char* const units[] = {"kB", "MB", "GB", "TB", "PB", "EB"};
    Wide unit = 1000;
    int k = 0;
    // Tenths of the unit, rounded half up; a count that rounds to 1000.0 of a unit is shown in the next.
    Wide tenths = (Wide(bytes) * 10 + unit / 2) / unit;
    while (tenths >= 10000 && k + 1 < int(std::size(units))) {
        unit *= 1000;
        ++k;
        tenths = (Wide(bytes) * 10 + unit / 2) / unit;
    }
    const qint64 shown = static_cast<qint64>(tenths);
    return QString::number(shown / 10) + QLatin1Char('.') + QString::number(shown % 10) + QLatin1Char(' ')
        + QLatin1String(units[k]);
}

QString TimeLeftText(qint64 seconds)
{
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = TwoDigits(seconds % 60);
    if (hours == 0)
        return QString::number(minutes) + QLatin1Char(':') + secondsText;
    return QString::number(hours) + QLatin1Char(':') + TwoDigits(minutes) + QLatin1Char(':') + secondsText;
}

QString SessionTotalText(qint64 files, qint64 bytes, qint64 milliseconds)
{
    files = std::max<qint64>(files, 0);
    bytes = std::max<qint64>(bytes, 0);
    milliseconds = std::max<qint64>(milliseconds, 0);
    // No time at all still took some: the rate stays a number.
    const Wide perSecond = Wide(bytes) * 1000 / std::max<qint64>(milliseconds, 1);
    const qint64 rate = static_cast<qint64>(std::min<Wide>(perSecond, std::numeric_limits<qint64>::max()));
    return QString::number(files) + (files == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) + kSeparator
        + DecimalBytesText(bytes) + QStringLiteral(" in ")
        + TimeLeftText(milliseconds / 1000 + (milliseconds % 1000 >= 500)) + kSeparator + DecimalBytesText(rate)
        + QStringLiteral("/s");
}

QString OverallProgressText(const OverallProgress& progress, std::optional<double> bytesPerSecond)
{
    // An entry that was a folder when the list was built and is a file by its turn is sent too; the
    // number still never passes the count.
    const qint64 number = std::clamp<qint64>(progress.fileNumber, 0, std::max<qint64>(progress.fileCount, 0));
    const qint64 total = std::max(progress.bytesTotal, progress.bytesDone);
    QString text = QStringLiteral("File ") + QString::number(number) + QStringLiteral(" of ")
        + QString::number(progress.fileCount) + kSeparator + DecimalBytesText(progress.bytesDone)
        + QStringLiteral(" of ") + DecimalBytesText(total);
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond))
        return text;
    const double rate = std::max(*bytesPerSecond, 0.0);
    text += kSeparator + DecimalBytesText(static_cast<qint64>(std::llround(std::min(rate, 9e18))))
        + QStringLiteral("/s");
    if (rate <= 0)
        return text;
    const double secondsLeft = std::ceil(static_cast<double>(total - progress.bytesDone) / rate);
    if (secondsLeft <= kLongestTimeLeft)
        text += kSeparator + TimeLeftText(static_cast<qint64>(secondsLeft)) + QStringLiteral(" left");
    return text;
}
