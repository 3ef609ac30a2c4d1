/*
 * Reads facts about the machine from the kernel's files, the C library, the CPUID instruction and
 * SDL. The functions keep nothing between calls and do not depend on one another, so they can be
 * called in any order. A source that cannot be read shows as false or 0 rather than as an
 * exception from parsing. The clock rate comes two ways: one function takes the figure the system
 * states, the other times the processor itself and holds the caller for 200 ms.
 */
#include "platform/system_probe.h"

#include <SDL.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/utsname.h>
#include <time.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define OLVEK_HAS_CPUID 1
#endif

namespace {
constexpr std::uint64_t MEASURE_NANOSECONDS = 200000000;

std::uint64_t ReadRealNanoseconds() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<std::uint64_t>(Now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(Now.tv_nsec);
}

// The number after the colon of a "key : value" line of /proc.
bool ValueAfterColon(const std::string& Line, std::string& Value) {
    const auto Colon = Line.find(':');
    if (Colon == std::string::npos) return false;
    Value = Line.substr(Colon + 1);
    return true;
}

bool StartsWith(const std::string& Text, const char* Prefix) { return Text.rfind(Prefix, 0) == 0; }

// stoll skips leading blanks and stops at the first character that is no digit, so " 16384 kB"
// gives 16384; text without a number, or one too large, gives 0.
long long ToNumber(const std::string& Text) {
    try {
        return std::stoll(Text);
    } catch (const std::exception&) {
        return 0;
    }
}
}  // namespace

bool ReadKernelName(std::string& Name) {
    utsname System{};
    if (uname(&System) != 0) return false;
    Name = System.sysname;
    return true;
}

bool ReadLocaleCountry(char (&Country)[4]) {
    std::memset(Country, 0, sizeof(Country));
    // The empty name takes the address category from the user's environment, in a locale object of
    // its own; the process's global locale stays as it is.
    locale_t Locale = newlocale(LC_ADDRESS_MASK, "", static_cast<locale_t>(0));
    if (Locale == static_cast<locale_t>(0)) return false;
    const char* Code = nl_langinfo_l(_NL_ADDRESS_COUNTRY_AB3, Locale);
    const bool Found = Code != nullptr && Code[0] != 0;
    // At most three characters are copied, so the fourth, cleared above, still ends the string.
    if (Found) std::strncpy(Country, Code, 3);
    freelocale(Locale);
    return Found;
}

std::uint64_t ReadPhysicalMemoryBytes() {
    std::ifstream File("/proc/meminfo");
    std::string Line, Value;
    while (std::getline(File, Line)) {
        // The kernel states this in units of 1024 bytes: "16384 kB" becomes 16777216.
        if (StartsWith(Line, "MemTotal:") && ValueAfterColon(Line, Value))
            return static_cast<std::uint64_t>(ToNumber(Value)) * 1024u;
    }
    return 0;
}

bool ReadProcessorIdentification(std::uint32_t Leaf, std::uint32_t (&Registers)[4]) {
    Registers[0] = Registers[1] = Registers[2] = Registers[3] = 0;
#ifdef OLVEK_HAS_CPUID
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Returns 0 for a leaf above the highest the processor supports; Registers then stay zero.
    if (__get_cpuid(Leaf, &a, &b, &c, &d) == 0) return false;
    Registers[0] = a;
    Registers[1] = b;
    Registers[2] = c;
    Registers[3] = d;
    return true;
#else
    (void)Leaf;
    return false;
#endif
}

TProcessorTopology ReadProcessorTopology() {
    TProcessorTopology Topology;
    std::ifstream File("/proc/cpuinfo");
    std::string Line, Value;
    std::set<long long> Packages;
    std::set<std::pair<long long, long long>> Cores;
    long long Package = 0;
    bool PackageStated = false;
    while (std::getline(File, Line)) {
        if (!ValueAfterColon(Line, Value)) continue;
        if (StartsWith(Line, "processor")) {
            ++Topology.LogicalProcessors;
        } else if (StartsWith(Line, "physical id")) {
            Package = ToNumber(Value);
            PackageStated = true;
            Packages.insert(Package);
        } else if (StartsWith(Line, "core id")) {
            // Core ids repeat from package to package, so a core is counted by the pair: two
            // packages with ids 0 to 3 give 8, and logical processors sharing a core add it once.
            // This relies on "physical id" coming before "core id" in a processor's entry.
            Cores.insert({Package, ToNumber(Value)});
        }
    }
    // Some virtual machines state no packages or cores: count each logical processor as a core of one package.
    Topology.Packages = PackageStated ? static_cast<int>(Packages.size()) : (Topology.LogicalProcessors > 0);
    Topology.Cores = !Cores.empty() ? static_cast<int>(Cores.size()) : Topology.LogicalProcessors;
    std::error_code Error;
    // With Error passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& Entry : std::filesystem::directory_iterator("/sys/devices/system/node", Error)) {
        const std::string Name = Entry.path().filename().string();
        // Counts "node0" and the like, passing over the folder's other entries; the size test
        // keeps Name[4] within the name.
        if (StartsWith(Name, "node") && Name.size() > 4 && std::isdigit(static_cast<unsigned char>(Name[4])))
            ++Topology.NumaNodes;
    }
    if (Topology.NumaNodes == 0 && Topology.LogicalProcessors > 0) Topology.NumaNodes = 1;
    return Topology;
}

int ReadNominalProcessorMHz() {
    std::ifstream Frequency("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    long long Kilohertz = 0;
    // The file holds kilohertz: 3600000 gives 3600. Where it is missing or holds 0, the first "cpu
    // MHz" line below is used instead.
    if (Frequency >> Kilohertz && Kilohertz > 0) return static_cast<int>(Kilohertz / 1000);
    std::ifstream File("/proc/cpuinfo");
    std::string Line, Value;
    while (std::getline(File, Line)) {
        if (StartsWith(Line, "cpu MHz") && ValueAfterColon(Line, Value)) {
            try {
                return static_cast<int>(std::stod(Value));
            } catch (const std::exception&) {
                return 0;
            }
        }
    }
    return 0;
}

int MeasureProcessorMHz() {
#ifdef OLVEK_HAS_CPUID
    const std::uint64_t Target = ReadRealNanoseconds() + MEASURE_NANOSECONDS;
    const std::uint64_t First = __rdtsc();
    while (ReadRealNanoseconds() < Target) {
    }
    const std::uint64_t Second = __rdtsc();
    // Ticks per microsecond are MHz, and the wait lasts 200000 microseconds: 600000000 ticks give
    // 3000.
    return static_cast<int>((static_cast<float>(Second) - static_cast<float>(First)) / 200000.0f);
#else
    return 0;
#endif
}

bool ReadPrimaryDisplayMode(int& Width, int& Height, int& RefreshRate) {
    const bool WasRunning = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!WasRunning && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisplayMode Mode{};
    const bool Read = SDL_GetCurrentDisplayMode(0, &Mode) == 0;
    if (Read) {
        Width = Mode.w;
        Height = Mode.h;
        RefreshRate = Mode.refresh_rate;
    }
    // Video is shut down only if it was started here, so a caller already using it keeps its
    // windows.
    if (!WasRunning) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Read;
}

std::uint64_t ReadVideoMemoryBytes() {
    std::error_code Error;
    for (const auto& Entry : std::filesystem::directory_iterator("/sys/class/drm", Error)) {
        std::ifstream File(Entry.path() / "device" / "mem_info_vram_total");
        unsigned long long Bytes = 0;
        // The first entry that states a size above 0 decides; one without the file fails the read
        // and is passed over.
        if (File >> Bytes && Bytes > 0) return Bytes;
    }
    return 0;
}
