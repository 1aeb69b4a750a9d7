#pragma once

#include "platform/system_records.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// What the system information window shows for its three records: the texts of its value labels.

// The OS text of a platform identifier: 0 "Windows 32s", 1 "Windows 95/98", 2 "Windows NT"; nullopt for
// any other, which leaves the label as it was.
std::optional<QString> PlatformText(quint32 platformId);

// The CPU text of a processor type: 386 "Intel 386", 486 "Intel 486", 586 "Intel Pentium", 4000
// "MIPS R4000", 21064 "DEC Alpha 21064"; nullopt for any other.
std::optional<QString> ProcessorTypeText(quint32 processorType);

// A byte count in whole Kbytes (a remainder of exactly 512 rounds to the even neighbour), grouped by the
// user's thousands separator and followed by " Kbyte". Below 512 bytes there are no digits at all:
// " Kbyte" alone.
QString KbyteText(quint64 bytes);

struct SysInfoTexts
{
    QString CPU;
    QString NumProc;
    QString OS;
    QString OSVer;
    QString OSBuild;
    QString SP;
    QString OEMID;
    // Indexes 1 to 6, as the labels lbMemStat(1) to lbMemStat(6); index 0 is unused.
    std::array<QString, 7> lbMemStat;
};

// The value labels' texts as the window starts: "Unknown" in every system row, "lbMemStat" in every
// memory row.
SysInfoTexts InitialSysInfoTexts();

// The texts after the window's load steps, from `shown`:
// - OS: the platform identifier's text; without one that the table knows, the record's system name
//   (the kernel's), else unchanged.
// - OSVer: major "." minor; OSBuild: the build number; NumProc, OEMID: the numbers, in plain decimal.
// - CPU: the processor type's text; for a type outside the table the record's processor model name,
//   else "(unknown)".
// - SP: the service-pack text up to its first NUL.
// - lbMemStat(1) to (6): the six memory counts in Kbytes.
SysInfoTexts FilledSysInfoTexts(const SysInfoTexts& shown, const VersionRecord& version, const SystemRecord& system,
                                const MemoryRecord& memory);
