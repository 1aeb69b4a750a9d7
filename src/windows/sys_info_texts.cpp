#include "windows/sys_info_texts.h"

#include "text/digit_grouping.h"

std::optional<QString> PlatformText(quint32 platformId)
{
    switch (platformId) {
    case 0:
        return QStringLiteral("Windows 32s");
    case 1:
        return QStringLiteral("Windows 95/98");
    case 2:
        return QStringLiteral("Windows NT");
    default:
        return std::nullopt;
    }
}

std::optional<QString> ProcessorTypeText(quint32 processorType)
{
    switch (processorType) {
    case 386:
        return QStringLiteral("Intel 386");
    case 486:
        return QStringLiteral("Intel 486");
    case 586:
        return QStringLiteral("Intel Pentium");
    case 4000:
        return QStringLiteral("MIPS R4000");
    case 21064:
        return QStringLiteral("DEC Alpha 21064");
    default:
        return std::nullopt;
    }
}

QString KbyteText(quint64 bytes)
{
    quint64 kbytes = bytes / 1024;
    const quint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && kbytes % 2 == 1))
        ++kbytes;
    return GroupedDigits(static_cast<qint64>(kbytes)) + QStringLiteral(" Kbyte");
}

SysInfoTexts InitialSysInfoTexts()
{
    SysInfoTexts texts;
    const QString unknown = QStringLiteral("Unknown");
    texts.CPU = texts.NumProc = texts.OS = texts.OSVer = texts.OSBuild = texts.SP = texts.OEMID = unknown;
    for (std::size_t row = 1; row < texts.lbMemStat.size(); ++row)
        texts.lbMemStat[row] = QStringLiteral("lbMemStat");
    return texts;
}

SysInfoTexts FilledSysInfoTexts(const SysInfoTexts& shown, const VersionRecord& version, const SystemRecord& system,
                                const MemoryRecord& memory)
{
    SysInfoTexts texts = shown;

    const std::optional<QString> platform = version.platformId ? PlatformText(*version.platformId) : std::nullopt;
    if (platform)
        texts.OS = *platform;
    else if (!version.systemName.isEmpty())
        texts.OS = version.systemName;
    texts.OSVer = QString::number(version.majorVersion) + QLatin1Char('.') + QString::number(version.minorVersion);
    texts.OSBuild = QString::number(version.buildNumber);

    const std::optional<QString> processor = ProcessorTypeText(system.processorType);
    if (processor)
        texts.CPU = *processor;
    else if (!system.processorModel.isEmpty())
        texts.CPU = system.processorModel;
    else
        texts.CPU = QStringLiteral("(unknown)");
    texts.NumProc = QString::number(system.numberOfProcessors);
    texts.OEMID = QString::number(system.oemId);

    texts.SP = ServicePackText(version);

    const quint64 counts[] = {memory.totalPhys,     memory.availPhys,    memory.totalPageFile,
                              memory.availPageFile, memory.totalVirtual, memory.availVirtual};
    for (std::size_t row = 1; row <= 6; ++row)
        texts.lbMemStat[row] = KbyteText(counts[row - 1]);
    return texts;
}
