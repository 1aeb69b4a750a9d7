/*
 * Fills the system information records from C library calls and from text files, whose content
 * goes through the parsing functions. An unreadable file comes back as an empty array, which the
 * parsers turn into an empty, zero or absent value. The sources are read independently, so one
 * that fails leaves its own fields at their defaults or on a fallback while the others are still
 * filled.
 */
#include "platform/system_queries.h"

#include "platform/system_text_parsing.h"

#include <QFile>
#include <algorithm>
#include <sched.h>
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// /proc files report a size of 0, so they are read to their end.
QByteArray ReadSystemFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

quint64 PageSize()
{
    // sysconf gives -1 on failure, which the cast would turn into a huge size.
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<quint64>(size) : 0;
}

quint64 UserAddressSpaceSize()
{
    return UserAddressSpaceEnd(ReadSystemFile(QStringLiteral("/proc/self/maps")));
}

} // namespace

VersionRecord QueryVersionRecord()
{
    VersionRecord record;
    utsname names{};
    if (uname(&names) == 0) {
        record.systemName = QString::fromUtf8(names.sysname);
        const KernelRelease release = ParseKernelRelease(QByteArray(names.release));
        record.majorVersion = release.major;
        record.minorVersion = release.minor;
        record.buildNumber = release.patch;
    }
    // The second path is read only when the first is missing or empty.
    QByteArray osRelease = ReadSystemFile(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = ReadSystemFile(QStringLiteral("/usr/lib/os-release"));
    SetServicePack(record, DistributionName(osRelease));
    return record;
}

SystemRecord QuerySystemRecord()
{
    SystemRecord record;
    utsname names{};
    if (uname(&names) == 0)
        record.oemId = ArchitectureCode(QByteArray(names.machine));

    // Mappings on Linux start at page boundaries, so the page size serves as the granularity too.
    const quint64 pageSize = PageSize();
    record.pageSize = static_cast<quint32>(pageSize);
    record.allocationGranularity = static_cast<quint32>(pageSize);
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    record.numberOfProcessors = online > 0 ? static_cast<quint32>(online) : 0;

    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof(cpus), &cpus) == 0) {
        // The mask has 64 bits, so processors from number 64 on are left out. A process allowed on
        // processors 0 and 2 gets 1 + 4 = 5.
        for (int cpu = 0; cpu < 64; ++cpu) {
            if (CPU_ISSET(cpu, &cpus))
                record.activeProcessorMask |= quint64{1} << cpu;
        }
    }

    // Tells a limit that really is 0, which is kept, from a file that gives no number, where the
    // page size stands in.
    bool known = false;
    const quint64 lowest = ReadSystemFile(QStringLiteral("/proc/sys/vm/mmap_min_addr")).trimmed().toULongLong(&known);
    record.minimumApplicationAddress = known ? lowest : pageSize;
    const quint64 end = UserAddressSpaceSize();
    // The last page below the end is left out, and the address is inclusive: an end of
    // 0x800000000000 with 4096-byte pages gives 0x7FFFFFFFEFFF. The test keeps the subtraction
    // from wrapping when the end is unknown.
    if (end > pageSize)
        record.maximumApplicationAddress = end - pageSize - 1;

    const QByteArray cpuInfo = ReadSystemFile(QStringLiteral("/proc/cpuinfo"));
    record.processorModel = ProcessorModelName(cpuInfo);
    bool hasFamily = false;
    const uint family = CpuInfoValue(cpuInfo, "cpu family").toUInt(&hasFamily);
    if (hasFamily) {
        // x86's convention: the family is the level, model and stepping make the revision.
        record.processorLevel = static_cast<quint16>(family);
        const uint model = CpuInfoValue(cpuInfo, "model").toUInt();
        const uint stepping = CpuInfoValue(cpuInfo, "stepping").toUInt();
        // Model in the high byte, stepping in the low one: model 158 (0x9E) and stepping 10 (0x0A)
        // give 0x9E0A.
        record.processorRevision = static_cast<quint16>(((model & 0xFF) << 8) | (stepping & 0xFF));
    }
    return record;
}

MemoryRecord QueryMemoryRecord()
{
    MemoryRecord record;
    struct sysinfo info
    {
    };
    if (sysinfo(&info) == 0) {
        // sysinfo counts in units of mem_unit bytes. The counts are widened to 64 bits before
        // multiplying, so large memory does not overflow where unsigned long has 32 bits.
        const quint64 unit = info.mem_unit > 0 ? info.mem_unit : 1;
        record.totalPhys = quint64{info.totalram} * unit;
        record.totalPageFile = quint64{info.totalswap} * unit;
        record.availPageFile = quint64{info.freeswap} * unit;
        // The kernel's own estimate of what can be had without swapping counts the page cache, as the
        // available memory of the window's original platform does; free memory alone does not.
        const std::optional<quint64> available
            = MeminfoBytes(ReadSystemFile(QStringLiteral("/proc/meminfo")), "MemAvailable");
        record.availPhys = available ? *available : (quint64{info.freeram} + quint64{info.bufferram}) * unit;
        // The two figures come from separate sources; without this bound the subtraction below
        // could wrap.
        record.availPhys = std::min(record.availPhys, record.totalPhys);
        // With 16 GiB in all and 4 GiB available the load is 75; fractions are cut off.
        if (record.totalPhys > 0)
            record.memoryLoad = static_cast<quint32>((record.totalPhys - record.availPhys) * 100 / record.totalPhys);
    }

    quint64 addressSpace = UserAddressSpaceSize();
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        addressSpace = std::min<quint64>(addressSpace, limit.rlim_cur);
    record.totalVirtual = addressSpace;
    // statm counts pages, hence the factor. The limit can be lower than what is already mapped,
    // and then nothing is available.
    const quint64 used = StatmSizePages(ReadSystemFile(QStringLiteral("/proc/self/statm"))) * PageSize();
    record.availVirtual = addressSpace > used ? addressSpace - used : 0;
    return record;
}
