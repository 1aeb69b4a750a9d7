#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// Readers of the texts that Linux reports itself in (uname's fields, /etc/os-release, /proc files). Each
// takes the text as read, so it is tested on samples written by hand as well as on this machine's own.

struct KernelRelease
{
    quint32 major = 0;
    quint32 minor = 0;
    quint32 patch = 0;
};

// The leading numbers of a kernel release such as "6.1.0-18-amd64" (6, 1, 0); a number that is missing or
// does not fit reads 0.
KernelRelease ParseKernelRelease(const QByteArray& release);

// The distribution's name from os-release text: PRETTY_NAME, else NAME, unquoted; empty when neither is
// there.
QString DistributionName(const QByteArray& osRelease);

// The value of the first "key : value" line of /proc/cpuinfo text whose key is `key`, with its blanks
// simplified; empty when there is none.
QString CpuInfoValue(const QByteArray& cpuInfo, const QByteArray& key);
// The processor's model name: "model name" (x86 and others), else the field other architectures use for
// it ("Processor", "cpu model", "cpu", "uarch"); empty when none is there.
QString ProcessorModelName(const QByteArray& cpuInfo);

// A "Key:  123 kB" line of /proc/meminfo, in bytes.
std::optional<quint64> MeminfoBytes(const QByteArray& meminfo, const QByteArray& key);

// The first field of /proc/self/statm: the process's virtual size, in pages.
quint64 StatmSizePages(const QByteArray& statm);

// The end of the user part of the address space, from /proc/self/maps text: the highest end of a mapping
// below the kernel's half, rounded up to a power of two (the stack lies at the top of the user part).
// 0 when no mapping is listed.
quint64 UserAddressSpaceEnd(const QByteArray& maps);

// The processor architecture code of the system record's OEM identifier field (0 x86, 5 ARM, 6 IA-64,
// 9 x86-64, 12 ARM64, 0xFFFF unknown) for uname's machine name.
quint32 ArchitectureCode(const QByteArray& machine);
