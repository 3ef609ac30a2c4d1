// Readings of the machine for the system information block: kernel, locale, memory, processor, display.
#pragma once
#include <cstdint>
#include <string>

// The kernel's name from uname; false when uname fails.
bool ReadKernelName(std::string& Name);

// The three-letter country code of the user's locale (LC_ADDRESS), zero-terminated; false when the locale
// names none.
bool ReadLocaleCountry(char (&Country)[4]);

// Total physical memory in bytes from /proc/meminfo; 0 when unknown.
std::uint64_t ReadPhysicalMemoryBytes();

// One leaf of the processor's identification instruction: EAX, EBX, ECX, EDX. False, with zeros, when the
// processor has no such instruction or leaf.
bool ReadProcessorIdentification(std::uint32_t Leaf, std::uint32_t (&Registers)[4]);

struct TProcessorTopology {
    int NumaNodes = 0;
    int Packages = 0;
    int Cores = 0;
    int LogicalProcessors = 0;
};
// From /proc/cpuinfo and the NUMA nodes under /sys; all 0 when unreadable.
TProcessorTopology ReadProcessorTopology();

// The processor's nominal (highest) clock in MHz; 0 when unknown.
int ReadNominalProcessorMHz();

// Time-stamp counter ticks per microsecond over 200 ms of busy waiting on the real clock; 0 without a counter.
int MeasureProcessorMHz();

// The current mode of the first display; false when the video system gives none.
bool ReadPrimaryDisplayMode(int& Width, int& Height, int& RefreshRate);

// Dedicated video memory of the first graphics card that states it; 0 when none does.
std::uint64_t ReadVideoMemoryBytes();
