/*
 * Takes values out of the text of system files and uname strings; it opens no file itself, so the
 * functions can be called with any text. Lookups by key go line by line and stop at the first
 * match, which for cpuinfo means the first processor listed. Text without the wanted value gives
 * an empty string, nullopt or 0, and callers choose their fallback from that.
 */
#include "platform/system_text_parsing.h"

#include <QList>
#include <bit>

namespace {

// The leading decimal digits of text from `from` on; nullopt when there are none or they do not fit.
std::optional<quint32> LeadingNumber(const QByteArray& text, qsizetype& from)
{
    // from moves past the digits even when the number is too large, and stays put when there are
    // none.
    const qsizetype start = from;
    while (from < text.size() && text.at(from) >= '0' && text.at(from) <= '9')
        ++from;
    if (from == start)
        return std::nullopt;
    bool ok = false;
    const quint32 value = text.mid(start, from - start).toUInt(&ok);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

// os-release values are shell-style: quoted with " or ', with backslash escapes inside double quotes.
QString OsReleaseValue(const QByteArray& raw)
{
    const QByteArray value = raw.trimmed();
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const QByteArray inner = value.mid(1, value.size() - 2);
        if (value.front() == '\'')
            return QString::fromUtf8(inner);
        QByteArray unescaped;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // Drops the backslash and takes the next byte as it stands, so \" becomes ". A
            // backslash at the very end is kept.
            if (inner.at(i) == '\\' && i + 1 < inner.size())
                ++i;
            unescaped.append(inner.at(i));
        }
        return QString::fromUtf8(unescaped);
    }
    return QString::fromUtf8(value);
}

} // namespace

KernelRelease ParseKernelRelease(const QByteArray& release)
{
    KernelRelease parsed;
    quint32* fields[] = {&parsed.major, &parsed.minor, &parsed.patch};
    qsizetype at = 0;
    // "6.8.0-45-generic" gives 6, 8 and 0. "6.8-rc1" stops after 8 because no dot follows, and
    // patch stays 0.
    for (quint32* field : fields) {
        const std::optional<quint32> number = LeadingNumber(release, at);
        if (!number)
            break;
        *field = *number;
        if (at >= release.size() || release.at(at) != '.')
            break;
        ++at;
    }
    return parsed;
}

QString DistributionName(const QByteArray& osRelease)
{
    QString name;
    for (const QByteArray& line : osRelease.split('\n')) {
        // PRETTY_NAME wins wherever it stands, so NAME is only remembered until all lines have
        // been seen.
        if (line.startsWith("PRETTY_NAME="))
            return OsReleaseValue(line.mid(12));
        if (line.startsWith("NAME=") && name.isEmpty())
            name = OsReleaseValue(line.mid(5));
    }
    return name;
}

QString CpuInfoValue(const QByteArray& cpuInfo, const QByteArray& key)
{
    for (const QByteArray& line : cpuInfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The whole key must match, so "model" does not find "model name". Trimming removes the
        // tabs that pad keys before the colon.
        if (colon > 0 && line.left(colon).trimmed() == key)
            return QString::fromUtf8(line.mid(colon + 1)).simplified();
    }
    return QString();
}

QString ProcessorModelName(const QByteArray& cpuInfo)
{
    // The key differs between architectures; the first one with a non-empty value is used, so the
    // order matters.
    for (const char* key : {"model name", "Processor", "cpu model", "cpu", "uarch"}) {
        const QString value = CpuInfoValue(cpuInfo, key);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

std::optional<quint64> MeminfoBytes(const QByteArray& meminfo, const QByteArray& key)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon) != key)
            continue;
        // "MemAvailable: 8000 kB" splits into 8000 and kB and gives 8192000. value() yields an
        // empty part when the unit is missing, and the number is then taken as bytes.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const quint64 value = parts.value(0).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        const bool kibibytes = parts.value(1) == "kB";
        return kibibytes ? value * 1024 : value;
    }
    return std::nullopt;
}

quint64 StatmSizePages(const QByteArray& statm)
{
    return statm.simplified().split(' ').value(0).toULongLong();
}

quint64 UserAddressSpaceEnd(const QByteArray& maps)
{
    quint64 highest = 0;
    for (const QByteArray& line : maps.split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype blank = line.indexOf(' ');
        // A mapping line begins with start-end in hexadecimal, then a blank; lines without that
        // shape are skipped.
        if (dash <= 0 || blank <= dash)
            continue;
        bool ok = false;
        const quint64 end = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok, 16);
        // The kernel's own pages ([vsyscall] on x86-64) lie in the upper half.
        if (ok && end < (quint64{1} << 63) && end > highest)
            highest = end;
    }
    // The highest mapping lies somewhat below the real end, so it is rounded up to a power of two:
    // 0x7FFD12345000 gives 0x800000000000. Zero is kept apart because bit_ceil(0) is 1.
    return highest == 0 ? 0 : std::bit_ceil(highest);
}

// Returns the numbers Windows uses for processor architectures, with 0xFFFF for an unknown
// machine.
quint32 ArchitectureCode(const QByteArray& machine)
{
    if (machine == "x86_64")
        return 9;
    if (machine == "aarch64" || machine == "arm64")
        return 12;
    if (machine == "ia64")
        return 6;
    // Has to come after the 64-bit test, since "arm64" begins with "arm" too.
    if (machine.startsWith("arm"))
        return 5;
    // Matches i386 to i686.
    if (machine.size() == 4 && machine.at(0) == 'i' && machine.endsWith("86"))
        return 0;
    return 0xFFFF;
}
