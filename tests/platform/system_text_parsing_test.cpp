// The readers of what Linux says of itself, on samples written by hand.

#include "platform/system_records.h"
#include "platform/system_text_parsing.h"

#include <gtest/gtest.h>

namespace {

struct ReleaseCase
{
    const char* release;
    quint32 major;
    quint32 minor;
    quint32 patch;
};

struct NamedText
{
    const char* name;
    QByteArray text;
    QString expected;
};

} // namespace

TEST(SystemTextParsing, KernelReleasesGiveTheirLeadingNumbers)
{
    const ReleaseCase cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},
        {"6.18.44-fc-v5701", 6, 18, 44},
        {"5.15", 5, 15, 0},
        {"4.19.0+", 4, 19, 0},
        {"3.10.0-1160.el7.x86_64", 3, 10, 0},
        {"", 0, 0, 0},
        {"rolling", 0, 0, 0},
        // Too large for the record's 32-bit field: not a number it can hold.
        {"99999999999.1", 0, 0, 0},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.release);
        const KernelRelease release = ParseKernelRelease(c.release);
        EXPECT_EQ(release.major, c.major);
        EXPECT_EQ(release.minor, c.minor);
        EXPECT_EQ(release.patch, c.patch);
    }
}

TEST(SystemTextParsing, TheDistributionIsNamedByItsPrettyNameElseItsName)
{
    const NamedText cases[] = {
        {"pretty name, quoted",
         "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n",
         QStringLiteral("Debian GNU/Linux 12 (bookworm)")},
        {"name only, unquoted", "ID=arch\nNAME=Arch\n", QStringLiteral("Arch")},
        {"single quotes keep backslashes", "PRETTY_NAME='My \\ Linux'\n", QStringLiteral("My \\ Linux")},
        {"escapes in double quotes", "PRETTY_NAME=\"Say \\\"hi\\\" \\$5\"\n", QStringLiteral("Say \"hi\" $5")},
        {"non-ASCII",
         "PRETTY_NAME=\"Gentoo Linux \xc3\xa9"
         "dition\"\n",
         QStringLiteral("Gentoo Linux \u00e9dition")},
        {"neither", "ID=debian\n", QString()},
        {"empty", "", QString()},
    };
    for (const NamedText& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DistributionName(c.text), c.expected);
    }
}

TEST(SystemTextParsing, TheProcessorIsNamedByTheFieldItsArchitectureUses)
{
    const NamedText cases[] = {
        {"x86",
         "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\nmodel\t\t: 158\n"
         "model name\t: Intel(R) Core(TM) i7-8700  CPU @ 3.20GHz\nstepping\t: 10\n\nprocessor\t: 1\n"
         "model name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n",
         QStringLiteral("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz")},
        {"older ARM", "Processor\t: ARMv7 Processor rev 4 (v7l)\nBogoMIPS\t: 38.40\n",
         QStringLiteral("ARMv7 Processor rev 4 (v7l)")},
        {"MIPS", "system type\t\t: Atheros AR9330\ncpu model\t\t: MIPS 24Kc V7.4\n", QStringLiteral("MIPS 24Kc V7.4")},
        {"PowerPC", "processor\t: 0\ncpu\t\t: POWER9 (architected), altivec supported\n",
         QStringLiteral("POWER9 (architected), altivec supported")},
        {"RISC-V", "processor\t: 0\nhart\t\t: 1\nisa\t\t: rv64imafdc\nuarch\t\t: sifive,u74-mc\n",
         QStringLiteral("sifive,u74-mc")},
        {"ARM64 names none", "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\nCPU part\t: 0xd08\n",
         QString()},
    };
    for (const NamedText& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProcessorModelName(c.text), c.expected);
    }
    EXPECT_EQ(CpuInfoValue("cpu family\t: 25\nmodel\t\t: 1\n", "model"), QStringLiteral("1"));
}

TEST(SystemTextParsing, MeminfoLinesReadInBytes)
{
    const QByteArray meminfo = "MemTotal:       24680652 kB\nMemFree:         1500000 kB\n"
                               "MemAvailable:   23305052 kB\nHugePages_Total:       0\n";
    EXPECT_EQ(MeminfoBytes(meminfo, "MemTotal"), std::optional<quint64>(24680652ULL * 1024));
    EXPECT_EQ(MeminfoBytes(meminfo, "MemAvailable"), std::optional<quint64>(23305052ULL * 1024));
    EXPECT_EQ(MeminfoBytes(meminfo, "HugePages_Total"), std::optional<quint64>(0));
    EXPECT_EQ(MeminfoBytes(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(MeminfoBytes("MemAvailable: many kB\n", "MemAvailable"), std::nullopt);
}

TEST(SystemTextParsing, TheUserAddressSpaceEndsAtThePowerOfTwoAboveTheStack)
{
    const QByteArray x86_64 = "55d0c2a4e000-55d0c2a50000 r--p 00000000 fd:01 1234 /usr/bin/cat\n"
                              "7ffd5b1e1000-7ffd5b202000 rw-p 00000000 00:00 0 [stack]\n"
                              "ffffffffff600000-ffffffffff601000 --xp 00000000 00:00 0 [vsyscall]\n";
    EXPECT_EQ(UserAddressSpaceEnd(x86_64), quint64{1} << 47);
    const QByteArray arm64 = "aaaab0e10000-aaaab0e20000 r-xp 00000000 b3:02 1234 /usr/bin/cat\n"
                             "ffffc9d5d000-ffffc9d7e000 rw-p 00000000 00:00 0 [stack]\n";
    EXPECT_EQ(UserAddressSpaceEnd(arm64), quint64{1} << 48);
    EXPECT_EQ(UserAddressSpaceEnd(""), 0u);
    EXPECT_EQ(StatmSizePages("5123 1200 900 10 0 300 0\n"), 5123u);
}

TEST(SystemTextParsing, MachineNamesGiveTheArchitectureCodes)
{
    const std::pair<const char*, quint32> cases[] = {
        {"x86_64", 9}, {"i686", 0}, {"i386", 0}, {"aarch64", 12}, {"armv7l", 5}, {"ia64", 6}, {"riscv64", 0xFFFF},
    };
    for (const auto& [machine, code] : cases) {
        SCOPED_TRACE(machine);
        EXPECT_EQ(ArchitectureCode(machine), code);
    }
}

TEST(SystemRecords, TheServicePackIsReadUpToItsFirstNul)
{
    VersionRecord record;
    EXPECT_EQ(ServicePackText(record), QString());
    const char text[] = "Service Pack 3\0left over";
    std::copy(std::begin(text), std::end(text), record.servicePack.begin());
    EXPECT_EQ(ServicePackText(record), QStringLiteral("Service Pack 3"));
}

TEST(SystemRecords, ALongServicePackIsCutWithoutSplittingACharacter)
{
    VersionRecord record;
    // 126 ASCII bytes and a two-byte character: the character would end at byte 128, past the room.
    const QString text = QString(126, QLatin1Char('a')) + QStringLiteral("\u00e9");
    SetServicePack(record, text);
    EXPECT_EQ(ServicePackText(record), QString(126, QLatin1Char('a')));
    SetServicePack(record, QStringLiteral("Debian"));
    EXPECT_EQ(ServicePackText(record), QStringLiteral("Debian"));
}
