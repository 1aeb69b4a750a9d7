#pragma once

#include "platform/system_records.h"

// The three queries of the running system behind the system information window. Each fills a fresh
// record; a field the system does not tell stays 0 (empty), and no query fails.

// uname: the kernel's name and release numbers; os-release: the distribution's name as the service
// pack. No platform identifier.
VersionRecord QueryVersionRecord();

// uname's machine as the architecture in the OEM identifier; sysconf: page size, allocation granularity
// and the processors online; the process's affinity as the processor mask; /proc/cpuinfo: the model
// name and, on x86, family, model and stepping as level and revision; /proc/self/maps and
// /proc/sys/vm/mmap_min_addr: the application address range. No processor type.
SystemRecord QuerySystemRecord();

// sysinfo: physical memory and swap (the paging file); /proc/meminfo's MemAvailable as the available
// physical memory (sysinfo's free and buffer memory without it); the user address space and what the
// process does not use of it (/proc/self/statm), bounded by the address-space limit.
MemoryRecord QueryMemoryRecord();
