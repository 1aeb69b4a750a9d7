#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// The three records the system information window reads, in the shape of the platform's documented
// records. Every field not filled by a query stays 0 (empty). Two fields of each are Linux's own
// additions, because Linux has no Windows platform identifier or processor type: the kernel's name and
// the processor's model name. Memory counts are 64-bit so that machines with more than 4 GiB show their
// true figures.

struct VersionRecord
{
    quint32 majorVersion = 0;
    quint32 minorVersion = 0;
    quint32 buildNumber = 0;
    // The Windows platform identifier; Linux has none.
    std::optional<quint32> platformId;
    // NUL-terminated 8-bit text (UTF-8 here). On Linux the distribution's name.
    std::array<char, 128> servicePack{};
    // The kernel's name, as uname reports it ("Linux"); empty when the record names no system.
    QString systemName;
};

struct SystemRecord
{
    // Its low half is the processor architecture, as on later Windows systems.
    quint32 oemId = 0;
    quint32 pageSize = 0;
    quint64 minimumApplicationAddress = 0;
    quint64 maximumApplicationAddress = 0;
    quint64 activeProcessorMask = 0;
    quint32 numberOfProcessors = 0;
    // The Windows processor type (386, 486, 586, 4000, 21064); 0 on Linux.
    quint32 processorType = 0;
    quint32 allocationGranularity = 0;
    quint16 processorLevel = 0;
    quint16 processorRevision = 0;
    // The processor's model name from /proc/cpuinfo; empty when it names none.
    QString processorModel;
};

struct MemoryRecord
{
    // Per cent of physical memory in use.
    quint32 memoryLoad = 0;
    quint64 totalPhys = 0;
    quint64 availPhys = 0;
    quint64 totalPageFile = 0;
    quint64 availPageFile = 0;
    quint64 totalVirtual = 0;
    quint64 availVirtual = 0;
};

// Copies text into a record's service-pack field: at most 127 bytes, cut before a UTF-8 sequence that
// would not fit whole, then NUL.
void SetServicePack(VersionRecord& record, const QString& text);
// The service-pack text up to its first NUL (empty when the system reports none).
QString ServicePackText(const VersionRecord& record);
