// The queries of the running system, compared with what the system's own interfaces say.

#include "platform/system_queries.h"
#include "platform/system_text_parsing.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(SystemQueries, TheVersionRecordNamesTheKernelAndTheDistribution)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    const VersionRecord record = QueryVersionRecord();
    EXPECT_EQ(record.systemName, QString::fromUtf8(names.sysname));
    const KernelRelease release = ParseKernelRelease(names.release);
    EXPECT_EQ(record.majorVersion, release.major);
    EXPECT_EQ(record.minorVersion, release.minor);
    EXPECT_EQ(record.buildNumber, release.patch);
    EXPECT_GT(record.majorVersion, 0u);
    EXPECT_FALSE(record.platformId.has_value());
    QByteArray osRelease = Read(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = Read(QStringLiteral("/usr/lib/os-release"));
    EXPECT_EQ(ServicePackText(record), DistributionName(osRelease));
}

TEST(SystemQueries, TheSystemRecordCountsTheProcessorsAndNamesTheirModel)
{
    const SystemRecord record = QuerySystemRecord();
    EXPECT_EQ(record.numberOfProcessors, static_cast<quint32>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(record.pageSize, static_cast<quint32>(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(record.allocationGranularity, record.pageSize);
    EXPECT_EQ(record.processorType, 0u);
    EXPECT_EQ(record.processorModel, ProcessorModelName(Read(QStringLiteral("/proc/cpuinfo"))));
    EXPECT_NE(record.activeProcessorMask, 0u);
    EXPECT_LT(record.minimumApplicationAddress, record.maximumApplicationAddress);
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(record.oemId, ArchitectureCode(names.machine));
}

// The counts are 64-bit: a machine with more than 4 GiB shows all of it.
TEST(SystemQueries, TheMemoryRecordHoldsTheWholeMemory)
{
    const MemoryRecord record = QueryMemoryRecord();
    struct sysinfo info
    {
    };
    ASSERT_EQ(sysinfo(&info), 0);
    EXPECT_EQ(record.totalPhys, quint64{info.totalram} * info.mem_unit);
    EXPECT_EQ(record.totalPhys, MeminfoBytes(Read(QStringLiteral("/proc/meminfo")), "MemTotal").value_or(0));
    EXPECT_EQ(record.totalPageFile, quint64{info.totalswap} * info.mem_unit);
    EXPECT_LE(record.availPageFile, record.totalPageFile);
    EXPECT_GT(record.availPhys, 0u);
    EXPECT_LE(record.availPhys, record.totalPhys);
    EXPECT_LE(record.memoryLoad, 100u);
    EXPECT_GT(record.totalVirtual, 0u);
    EXPECT_LT(record.availVirtual, record.totalVirtual);
    if (quint64{info.totalram} * info.mem_unit > (quint64{4} << 30)) {
        EXPECT_GT(record.totalPhys, quint64{0xFFFFFFFF});
    }
}
