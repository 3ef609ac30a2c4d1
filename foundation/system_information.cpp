/*
 * Gathers facts about the machine into the global SystemInformation and packs them into a byte
 * block of fixed layout. CollectSystemInformation runs the detectors one after another, but two
 * results may come later: the measured processor speed, which a thread works out, and the findings
 * of the graphics engine. SerializeSystemInformation fetches both before it writes, so collection
 * has to come first. Processor and adapter names are reduced to a bit set of known words plus the
 * first nine characters of what remains, and the text getters build a readable name from these
 * again.
 */
#include "foundation/system_information.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <future>

#include "foundation/error.h"
#include "platform/system_probe.h"

TSystemInformation SystemInformation;
// Optional hook that runs before the engine flags are read; while it is null the globals below are
// taken as they stand.
void (*PrepareGraphicsEngine)() = nullptr;
// Bit 0 stands for OpenGL, bit 1 for Direct3D 9.
std::uint8_t EngineAvailabilityFlags = 0;
// Index 0 is the adapter name that gets parsed, 1 the version and 2 the extensions.
std::string OpenGLAdapterTexts[3];
// Looked at once per collection; when true, taking the engine's findings is put off until the
// block is written.
bool EngineFindingsPending = false;

namespace {
// The position in this table is the id stored in the block, so entries must not be moved or
// inserted. Detection here yields just the ids 1, 2 and 109.
constexpr const char* OPERATING_SYSTEM_NAMES[] = {
    "Unaquired",
    "Error",
    "Unknown",
    "Windows Unknown",
    "Windows Old Family",
    "Windows 95",
    "Windows 98",
    "Windows ME",
    "Windows Current Family",
    "Windows NT 3.5",
    "Windows NT 4",
    "Windows 2000/XP Family",
    "Windows 2000",
    "Windows 2000 Professional",
    "Windows 200 Datacenter Server",
    "Windows 2000 Advanced Server",
    "Windows 2000 Server",
    "Windows XP",
    "Windows XP Home Edition",
    "Windows XP Professional",
    "Windows Server 2003 Family",
    "Windows Server 2003 R2",
    "Windows Storage Server 2003",
    "Windows Home Server 2003",
    "Windows XP Professional x64 Edition",
    "Windows Server 2003",
    "Windows Server 2003 Datacenter Edition for Itanium-based Systems",
    "Windows Server 2003 Enterprise Edition for Itanium-based Systems",
    "Windows Server 2003 Datacenter x64 Edition",
    "Windows Server 2003 Enterprise x64 Edition",
    "Windows Server 2003 Standard x64 Edition",
    "Windows Server 2003 Compute Cluster Edition",
    "Windows Server 2003 Datacenter Edition",
    "Windows Server 2003 Enterprise Edition",
    "Windows Server 2003 Web Edition",
    "Windows Server 2003 Standard Edition",
    "Windows Vista Family",
    "Windows Vista",
    "Windows Server 2008",
    "Windows Vista Ultimate Edition 32 Bit",
    "Windows Vista Ultimate Edition 64 Bit",
    "Windows Vista Home Premium Edition 32 Bit",
    "Windows Vista Home Premium Edition 64 Bit",
    "Windows Vista Home Basic Edition 32 Bit",
    "Windows Vista Home Basic Edition 64 Bit",
    "Windows Vista Enterprise Edition 32 Bit",
    "Windows Vista Enterprise Edition 64 Bit",
    "Windows Vista Business Edition 32 Bit",
    "Windows Vista Business Edition 64 Bit",
    "Windows Vista Starter Edition 32 Bit",
    "Windows Vista Starter Edition 64 Bit",
    "Windows Server 2008 Cluster Server Edition 32 Bit",
    "Windows Server 2008 Cluster Server Edition 64 Bit",
    "Windows Server 2008 Datacenter Edition 32 Bit",
    "Windows Server 2008 Datacenter Edition 64 Bit",
    "Windows Server 2008 Datacenter Core Edition 32 Bit",
    "Windows Server 2008 Datacenter Core Edition 64 Bit",
    "Windows Server 2008 Enterprise Edition 32 Bit",
    "Windows Server 2008 Enterprise Edition 64 Bit",
    "Windows Server 2008 Enterprise Core Edition 32 Bit",
    "Windows Server 2008 Enterprise Core Edition 64 Bit",
    "Windows Server 2008 Enterprise Edition for Itanium-based Systems",
    "Windows Server 2008 Small Business Server 32 Bit",
    "Windows Server 2008 Small Business Server 64 Bit",
    "Windows Server 2008 Small Business Server Premium Edition 32 Bit",
    "Windows Server 2008 Small Business Server Premium Edition 64 Bit",
    "Windows Server 2008 Standard Edition 32 Bit",
    "Windows Server 2008 Standard Edition 64 Bit",
    "Windows Server 2008 Standard Core Edition 32 Bit",
    "Windows Server 2008 Standard Core Edition 64 Bit",
    "Windows Server 2008 Web Server Edition 32 Bit",
    "Windows Server 2008 Web Server Edition 64 Bit",
    "Windows 7",
    "Windows Server 2008 R2",
    "Windows 7 Ultimate Edition 32 Bit",
    "Windows 7 Ultimate Edition 64 Bit",
    "Windows 7 Home Premium Edition 32 Bit",
    "Windows 7 Home Premium Edition 64 Bit",
    "Windows 7 Home Basic Edition 32 Bit",
    "Windows 7 Home Basic Edition 64 Bit",
    "Windows 7 Enterprise Edition 32 Bit",
    "Windows 7 Enterprise Edition 64 Bit",
    "Windows 7 Business Edition 32 Bit",
    "Windows 7 Business Edition 64 Bit",
    "Windows 7 Starter Edition 32 Bit",
    "Windows 7 Starter Edition 64 Bit",
    "Windows Server 2008 R2 Cluster Server Edition 32 Bit",
    "Windows Server 2008 R2 Cluster Server Edition 64 Bit",
    "Windows Server 2008 R2 Datacenter Edition 32 Bit",
    "Windows Server 2008 R2 Datacenter Edition 64 Bit",
    "Windows Server 2008 R2 Datacenter Core Edition 32 Bit",
    "Windows Server 2008 R2 Datacenter Core Edition 64 Bit",
    "Windows Server 2008 R2 Enterprise Edition 32 Bit",
    "Windows Server 2008 R2 Enterprise Edition 64 Bit",
    "Windows Server 2008 R2 Enterprise Core Edition 32 Bit",
    "Windows Server 2008 R2 Enterprise Core Edition 64 Bit",
    "Windows Server 2008 R2 Enterprise Edition for Itanium-based Systems",
    "Windows Server 2008 R2 Small Business Server 32 Bit",
    "Windows Server 2008 R2 Small Business Server 64 Bit",
    "Windows Server 2008 R2 Small Business Server Premium Edition 32 Bit",
    "Windows Server 2008 R2 Small Business Server Premium Edition 64 Bit",
    "Windows Server 2008 R2 Standard Edition 32 Bit",
    "Windows Server 2008 R2 Standard Edition 64 Bit",
    "Windows Server 2008 R2 Standard Core Edition 32 Bit",
    "Windows Server 2008 R2 Standard Core Edition 64 Bit",
    "Windows Server 2008 R2 Web Server Edition 32 Bit",
    "Windows Server 2008 R2 Web Server Edition 64 Bit",
    "Windows Future Family",
    "Windows CE Family",
    "Linux Unknown",
};
constexpr int OPERATING_SYSTEM_ERROR = 1;
constexpr int OPERATING_SYSTEM_UNKNOWN = 2;
// The id table has this one entry for any Linux; none of its Windows rules can apply here.
constexpr int OPERATING_SYSTEM_LINUX = 109;

// Word numbers double as bit numbers in a 32-bit mask. Bit 0 belongs to "Error" and is not set by
// TakeWords, which starts at 1.
constexpr int LAST_WORD = 29;
// The position is the bit number sent in the block, and PROCESSOR_IMPLIED refers to it as well, so
// a changed order changes the meaning of both.
constexpr const char* PROCESSOR_WORDS[LAST_WORD + 1] = {
    "Error",  "Mobile",  "Dual Core", "Quad Core", "Intel",   "Pentium", "Extreme Edition", "Celeron", "Atom",
    "Xeon",   "Itanium", "Core 2",    "Core i7",   "Core i5", "AMD",     "Alchemy",         "Geode",   "Duron",
    "Athlon", "Sempron", "Phenom",    "Turion",    "Opteron", "Fusion",  "Transmeta",       "Crusoe",  "Efficeon",
    "VIA",    "Cyrix",   "Eden",
};
// A phrase must stand before any shorter word it contains, because words are erased in this order:
// with "Radeon" ahead of "Radeon HD", the longer one would never be found. The extra last entry
// lies beyond LAST_WORD, so it is not searched for, though GetVideoCardWord can return it.
constexpr const char* VIDEO_CARD_WORDS[LAST_WORD + 2] = {
    "Error",    "ATI",         "Mobility",         "3D Rage",  "Rage",     "Radeon HD",  "Radeon",      "NVIDIA",
    "Riva",     "GeForce GTX", "GeForce FX",       "GeForce4", "GeForce3", "GeForce2",   "GeForce",     "Quadro",
    "Mobile",   "Intel",       "Extreme Graphics", "Matrox",   "Marvel",   "Millennium", "Parhelia",    "Voodoo",
    "Velocity", "Virge",       "Savage",           "Chrome",   "Xabre",    "Volari",     "Beyond Last",
};

struct TVendorName {
    const char* Text;
    int Id;
};
// Texts are compared whole, so the trailing blanks that fill some of them up to twelve characters
// matter. Several texts may share one id.
constexpr TVendorName PROCESSOR_VENDORS[] = {
    {"GenuineIntel", 3},  {"AMDisbetter!", 4},  {"AMD ISBETTER", 4},  {"AuthenticAMD", 4},  {"CyrixInstead", 5},
    {"GenuineTMx86", 6},  {"TransmetaCPU", 6},  {"UMC UMC UMC ", 7},  {"NexGenDriven", 8},  {"CentaurHauls", 9},
    {"RiseRiseRise", 10}, {"Geode By NSC", 11}, {"SiS SiS SiS ", 12}, {"VIA VIA VIA ", 13},
};
constexpr int VENDOR_UNKNOWN = 2;
constexpr int VENDOR_INTEL = 3;
constexpr int VENDOR_AMD = 4;
constexpr int VENDOR_CYRIX = 5;
constexpr int VENDOR_TRANSMETA = 6;
constexpr int VENDOR_LAST = 13;
constexpr int FAMILY_UNKNOWN = 2;

// Words that imply a vendor word in the error report: any bit of First..Last sets Implied.
struct TImpliedWord {
    int First, Last, Implied;
};
// For example, bits 5 to 13, Pentium to Core i5, imply bit 4, Intel.
constexpr TImpliedWord PROCESSOR_IMPLIED[] = {{5, 13, 4}, {15, 23, 14}, {25, 26, 24}, {28, 29, 27}};
constexpr TImpliedWord VIDEO_CARD_IMPLIED[] = {{2, 6, 1}, {8, 15, 7}, {16, 16, 17}, {18, 18, 17}, {20, 22, 19}};

// Function numbers of the CPUID instruction; those from 0x80000000 on form its extended range.
constexpr std::uint32_t LEAF_VENDOR = 0;
constexpr std::uint32_t LEAF_SIGNATURE = 1;
constexpr std::uint32_t LEAF_EXTENDED = 0x80000000;
constexpr std::uint32_t LEAF_EXTENDED_SIGNATURE = 0x80000001;
constexpr std::uint32_t LEAF_BRAND_FIRST = 0x80000002;
constexpr std::uint32_t LEAF_CORES = 0x80000008;
// Three leaves of four registers with four bytes each make a brand text of up to 48 characters.
constexpr int BRAND_LEAVES = 3;

struct TModelId {
    int Model, Id;
};

// Otherwise is computed before the call, so a nested lookup can serve as the fallback of another
// one.
template <std::size_t N>
int ByModel(int Model, const TModelId (&Table)[N], int Otherwise) {
    for (const auto& Row : Table) {
        if (Row.Model == Model) return Row.Id;
    }
    return Otherwise;
}

// Models First..Last give Base + (Model - First).
int ByRange(int Model, int First, int Last, int Base, int Otherwise) {
    return In(Model, First, Last) ? Base + Model - First : Otherwise;
}

// Family ids form one number range shared by all vendors: Intel uses 3 to 60, AMD 61 to 97, Cyrix
// 98 to 112 and Transmeta 113 to 119. A new id inside a range would collide with or shift its
// neighbours.
int IntelFamily(int Family, int ExtendedFamily, int Model, int ExtendedModel, int CoreByte) {
    static constexpr TModelId FAMILY_4[] = {{7, 14}, {8, 15}, {9, 16}};
    static constexpr TModelId FAMILY_5[] = {{7, 23}, {8, 24}};
    static constexpr TModelId FAMILY_6[] = {{0, 26}, {1, 27},  {3, 28},  {5, 29},  {6, 30},  {7, 31}, {8, 32},
                                            {9, 35}, {10, 33}, {11, 34}, {13, 36}, {14, 37}, {15, 38}};
    static constexpr TModelId FAMILY_6_EXTENDED_1[] = {{6, 40}, {7, 41}};
    switch (Family) {
        case 0:
            return ExtendedFamily == 2 ? (Model == 0 ? 3 : 5) : 6;
        case 3:
            return 7;
        case 4:
            // Models 0 to 5 give 8 to 13, and the table covers 7 to 9. Model 3 gives 8 + 3 = 11,
            // model 8 gives 15, and model 6 is in neither and gives 17.
            return ByRange(Model, 0, 5, 8, ByModel(Model, FAMILY_4, 17));
        case 5:
            return ByRange(Model, 0, 4, 18, ByModel(Model, FAMILY_5, 25));
        case 6:
            // The extended model picks the table, as the same model number means another processor
            // there: model 7 gives 31 with extended model 0, but 41 with 1.
            if (ExtendedModel == 0) return ByModel(Model, FAMILY_6, 39);
            if (ExtendedModel != 1) return 45;
            // Only this model needs the core byte to tell two ids apart.
            if (Model == 12) return CoreByte > 2 ? 43 : 42;
            return ByModel(Model, FAMILY_6_EXTENDED_1, 44);
        case 7:
            return Model == 0 ? 46 : 47;
        case 15:
            if (ExtendedFamily == 0) return ByRange(Model, 0, 4, 48, Model == 6 ? 53 : 54);
            if (ExtendedFamily == 1) return ByRange(Model, 0, 2, 55, 58);
            return 59;
        default:
            return 60;
    }
}

// The package type matters only for family 15 with extended family 1; all other ids follow from
// the signature alone.
int AmdFamily(int Family, int ExtendedFamily, int Model, int PackageType) {
    static constexpr TModelId FAMILY_4[] = {{3, 61}, {7, 62}, {8, 63}, {9, 64}, {10, 65}, {14, 66}, {15, 67}};
    static constexpr TModelId FAMILY_5[] = {{6, 73}, {7, 74}, {8, 75}, {9, 76}, {13, 77}};
    static constexpr TModelId FAMILY_6[] = {{6, 83}, {7, 84}, {8, 85}, {10, 86}};
    switch (Family) {
        case 4:
            return ByModel(Model, FAMILY_4, 68);
        case 5:
            return ByRange(Model, 0, 3, 69, ByModel(Model, FAMILY_5, 78));
        case 6:
            return ByRange(Model, 1, 4, 79, ByModel(Model, FAMILY_6, 87));
        case 15:
            // Only the two low bits of the model count, so model 6 gives 88 + 2 = 90.
            if (ExtendedFamily == 0) return 88 + Model % 4;
            if (ExtendedFamily == 1) return PackageType == 0 ? 93 : PackageType == 1 ? 94 : 95;
            return 96;
        default:
            return 97;
    }
}

int CyrixFamily(int Family, int Model) {
    switch (Family) {
        case 4:
            return Model == 4 ? 98 : Model == 9 ? 99 : 100;
        case 5:
            return Model == 2 ? 101 : Model == 4 ? 102 : 103;
        case 6:
            // Models 5 to 10 give 105 to 110, so model 7 gives 107; the rest fall to 111.
            return Model == 0 ? 104 : ByRange(Model, 5, 10, 105, 111);
        default:
            return 112;
    }
}

int TransmetaFamily(int Family, int ExtendedFamily, int Model) {
    switch (Family) {
        case 5:
            return Model == 4 ? 113 : 114;
        case 15:
            if (ExtendedFamily != 0) return 118;
            return Model == 2 ? 115 : Model == 3 ? 116 : 117;
        default:
            return 119;
    }
}

// Drops leading blanks and shortens each run to one, so at most one blank can be left at the end
// to remove. "  A  B " becomes "A B". Only the blank character counts, not tabs.
void NormalizeSpaces(std::string& Text) {
    std::string Result;
    for (char Character : Text) {
        if (Character == ' ' && (Result.empty() || Result.back() == ' ')) continue;
        Result += Character;
    }
    if (!Result.empty() && Result.back() == ' ') Result.pop_back();
    Text = Result;
}

std::string UpperCase(std::string Text) {
    // The cast to unsigned char is required, since toupper is undefined for negative values, which
    // a plain char above 127 can have.
    for (char& Character : Text) Character = static_cast<char>(std::toupper(static_cast<unsigned char>(Character)));
    return Text;
}

// The result tells whether something was replaced, which lets callers loop until no needle is
// left. Such a loop ends only if By does not bring the needle back.
bool ReplaceFirst(std::string& Text, const std::string& Needle, const std::string& By) {
    const auto Found = Text.find(Needle);
    if (Found == std::string::npos) return false;
    Text.replace(Found, Needle.size(), By);
    return true;
}

// Erases the first occurrence of each word 1..29 that the text holds and returns the bits of those found.
std::uint32_t TakeWords(std::string& Text, const char* const* Words) {
    std::uint32_t Bits = 0;
    for (int i = 1; i <= LAST_WORD; ++i) {
        // The search finds parts of longer words too. The blanks around an erased word stay, so
        // callers normalize the text afterwards.
        if (ReplaceFirst(Text, UpperCase(Words[i]), "")) Bits |= 1u << i;
    }
    return Bits;
}

void SetModel(char (&Model)[SYSTEM_MODEL_SIZE], const std::string& Text) {
    // Clearing first leaves zeros behind a text shorter than nine characters. Longer texts are
    // cut, as the block has nine bytes for a model.
    std::memset(Model, 0, sizeof(Model));
    std::memcpy(Model, Text.data(), std::min<std::size_t>(Text.size(), 9));
}

template <std::size_t N>
std::string WordsText(std::uint32_t Bits, const char* const* Words, const TImpliedWord (&Implied)[N],
                      const char* Model) {
    // Implied bits go into a copy while the loop tests the original, so an implied word cannot
    // imply another.
    std::uint32_t All = Bits;
    for (int i = 1; i <= LAST_WORD; ++i) {
        if ((Bits >> i & 1) == 0) continue;
        for (const auto& Rule : Implied) {
            if (In(i, Rule.First, Rule.Last)) All |= 1u << Rule.Implied;
        }
    }
    std::string Text;
    // Words come out in table order, not in the order of the original name. Bit 14 alone, GeForce,
    // adds bit 7 and gives "NVIDIA GeForce " followed by the model.
    for (int i = 1; i <= LAST_WORD; ++i) {
        if ((All >> i & 1) != 0) Text += std::string(Words[i]) + " ";
    }
    return Text + Model;
}

int DetectOperatingSystem() {
    std::string Name;
    // An unreadable kernel name is reported as an error, while a readable one other than "Linux"
    // counts as unknown.
    if (!ReadKernelName(Name)) return OPERATING_SYSTEM_ERROR;
    return Name == "Linux" ? OPERATING_SYSTEM_LINUX : OPERATING_SYSTEM_UNKNOWN;
}

void DetectCountry() {
    if (!ReadLocaleCountry(SystemInformation.Country)) std::memset(SystemInformation.Country, 0, 4);
    // The fourth byte only ends the text; the block takes the first three.
    SystemInformation.Country[3] = 0;
}

void DetectPhysicalMemory() {
    // The shift by 20 turns bytes into units of 1024 * 1024 bytes, so 8 GiB become 8192.
    SystemInformation.PhysicalMemory = static_cast<std::uint32_t>(ReadPhysicalMemoryBytes() >> 20);
}

std::string RegisterText(const std::uint32_t* Registers, int Count) {
    std::string Text;
    for (int i = 0; i < Count; ++i) {
        // The lowest byte of a register is its first character: 0x756E6547 gives "Genu".
        for (int j = 0; j < 4; ++j) Text += static_cast<char>(Registers[i] >> (8 * j));
    }
    return Text;
}

// Returns the brand text, upper case; vendor and family stay at 2 when the processor cannot tell.
std::string DetectProcessor() {
    auto& Info = SystemInformation;
    // Both are set before the first probe, so the early return below leaves them at unknown rather
    // than at values from an earlier collection.
    Info.ProcessorVendor = VENDOR_UNKNOWN;
    Info.ProcessorFamily = FAMILY_UNKNOWN;
    std::uint32_t Registers[4];
    if (!ReadProcessorIdentification(LEAF_VENDOR, Registers)) return {};
    // Registers holds EAX, EBX, ECX and EDX in this order, but the vendor text runs through EBX,
    // EDX and ECX, hence the swap of the last two.
    const std::uint32_t VendorRegisters[3] = {Registers[1], Registers[3], Registers[2]};
    const std::string Vendor = RegisterText(VendorRegisters, 3);
    std::string Brand;
    for (int i = 0; i < BRAND_LEAVES; ++i) {
        ReadProcessorIdentification(LEAF_BRAND_FIRST + i, Registers);
        Brand += RegisterText(Registers, 4);
    }
    // The brand is padded with zero bytes, so it is cut at the first one; without any, find
    // returns npos and the whole text stays.
    Brand = UpperCase(Brand.substr(0, Brand.find('\0')));
    ReadProcessorIdentification(LEAF_SIGNATURE, Registers);
    const std::uint32_t Signature = Registers[0];
    Info.FeatureFlagsEDX = Registers[3];
    Info.FeatureFlagsECX = Registers[2];
    ReadProcessorIdentification(LEAF_CORES, Registers);
    // Only the low byte of ECX is kept; IntelFamily uses it to tell two ids of one model apart.
    const int CoreByte = Registers[2] & 0xFF;
    int PackageType = 0;
    ReadProcessorIdentification(LEAF_EXTENDED, Registers);
    // The extended range reports its highest function number in EAX. The signature leaf is asked
    // for only when that answer shows the range exists; otherwise the package type stays 0.
    if (Registers[0] >= LEAF_EXTENDED) {
        ReadProcessorIdentification(LEAF_EXTENDED_SIGNATURE, Registers);
        // The package type is the top four bits of EBX: 0x10000000 gives 1.
        PackageType = Registers[1] != 0 ? static_cast<int>(Registers[1] >> 28) : 0;
    }
    // The vendor has to be known first, since it selects the family table.
    Info.ProcessorVendor = GetProcessorVendorId(Vendor);
    Info.ProcessorFamily = GetProcessorFamilyId(Info.ProcessorVendor, Signature, CoreByte, PackageType);
    return Brand;
}

void DetectProcessorTopology() {
    const TProcessorTopology Topology = ReadProcessorTopology();
    SystemInformation.NumaNodes = Topology.NumaNodes;
    SystemInformation.ProcessorPackages = Topology.Packages;
    SystemInformation.ProcessorCores = Topology.Cores;
    SystemInformation.LogicalProcessors = Topology.LogicalProcessors;
}

// The measurement busy-waits on the clock; only the login's block needs its result, so it runs on a thread of its
// own while the program goes on, and the block waits for it.
std::future<int> MeasuredProcessorSpeed;

// Holds the measuring function in a local static, created at first use. The returned reference
// lets the test setter replace it.
std::function<int()>& ProcessorMeasure() {
    static std::function<int()> Measure = MeasureProcessorMHz;
    return Measure;
}

void DetectProcessorSpeed() {
    // The nominal speed is stored at once, while the measured one follows through the future.
    SystemInformation.ProcessorSpeed = ReadNominalProcessorMHz();
    // A future still valid means a measurement has been started and not yet fetched, so a second
    // collection does not start another. With launch::async it really runs on its own thread; the
    // default policy could defer it until get.
    if (!MeasuredProcessorSpeed.valid()) MeasuredProcessorSpeed = std::async(std::launch::async, ProcessorMeasure());
}

void FinishProcessorSpeed() {
    // get blocks until the thread is done, rethrows what the measurement threw, and leaves the
    // future invalid. A later call therefore keeps the stored speed instead of waiting again.
    if (MeasuredProcessorSpeed.valid()) SystemInformation.MeasuredProcessorSpeed = MeasuredProcessorSpeed.get();
}

// The name of the adapter comes from the OpenGL probe (vendor and renderer), the one place Linux names it.
void DetectDisplayAdapter() {
    auto& Info = SystemInformation;
    Info.ScreenWidth = Info.ScreenHeight = Info.RefreshRate = 0;
    // The probe fills the three values by reference, so a failure zeroes them again and no partly
    // read mode remains.
    if (!ReadPrimaryDisplayMode(Info.ScreenWidth, Info.ScreenHeight, Info.RefreshRate))
        Info.ScreenWidth = Info.ScreenHeight = Info.RefreshRate = 0;
}

void DetectVideoMemory() { SystemInformation.VideoMemory = static_cast<std::uint32_t>(ReadVideoMemoryBytes() >> 20); }

// The hook runs before each of the two flags is read, and the adapter texts are copied after the
// second run, so whatever it changes in these globals is picked up.
void TakeEngineFlags() {
    auto& Info = SystemInformation;
    if (PrepareGraphicsEngine != nullptr) PrepareGraphicsEngine();
    Info.Direct3D9Available = (EngineAvailabilityFlags >> 1 & 1) != 0;
    if (PrepareGraphicsEngine != nullptr) PrepareGraphicsEngine();
    Info.OpenGLAvailable = (EngineAvailabilityFlags & 1) != 0;
    Info.AdapterDescription = OpenGLAdapterTexts[0];
    Info.AdapterVersion = OpenGLAdapterTexts[1];
    Info.AdapterExtensions = OpenGLAdapterTexts[2];
}

// The adapter's name and the engine flags, from the graphics detection. When its findings were still to come at
// collection, the block takes them when it is first written, which the login does; nothing else waits for them.
bool EngineFindingsOwed = false;

void TakeEngineFindings() {
    // Cleared before the work, so findings that fail with an exception are not tried again by the
    // next serialization.
    EngineFindingsOwed = false;
    TakeEngineFlags();
    // Parsed after TakeEngineFlags, as the hook called there may still fill in the name.
    ParseAdapterName(OpenGLAdapterTexts[0]);
}

// A value outside 0 to 255 is written as 0, not as the nearest limit, so 300 becomes 0. The
// position is passed by reference and moves past the byte.
void WriteClampedByte(std::uint8_t*& Position, long long Value) {
    *Position++ = In(Value, 0, 255) ? static_cast<std::uint8_t>(Value) : 0;
}

void WriteClampedWord(std::uint8_t*& Position, long long Value) {
    // Out of range gives 0 here as well, so 70000 becomes 0. The low byte goes first: 1920 is
    // 0x0780 and is written as 80 07.
    const std::uint16_t Word = In(Value, 0, 65535) ? static_cast<std::uint16_t>(Value) : 0;
    *Position++ = static_cast<std::uint8_t>(Word);
    *Position++ = static_cast<std::uint8_t>(Word >> 8);
}

void WriteQuad(std::uint8_t*& Position, std::uint32_t Value) {
    // Shifting makes the low byte come first whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) *Position++ = static_cast<std::uint8_t>(Value >> (8 * i));
}

void WriteByteBlock(std::uint8_t*& Position, const char* Bytes, int Count) {
    // Copies exactly Count bytes, zeros included, so the fields after it keep their offsets
    // whatever the length of the text.
    std::memcpy(Position, Bytes, Count);
    Position += Count;
}

// Each value is cut to its low four bits: 2 and 18 give 2 * 16 + 2 = 0x22.
std::uint8_t Nibbles(int High, int Low) { return static_cast<std::uint8_t>(High % 16 * 16 + Low % 16); }

// The order and width of these writes are the format of the block, and they add up to 47 bytes.
// ByteArray must have room for all of them, because the length is compared only after the last
// write.
void WriteBlock(std::uint8_t* ByteArray) {
    const auto& Info = SystemInformation;
    std::uint8_t* pByte = ByteArray;
    WriteClampedByte(pByte, Info.OperatingSystem);
    WriteByteBlock(pByte, Info.Country, 3);
    WriteClampedWord(pByte, Info.PhysicalMemory);
    WriteClampedByte(pByte, Info.ProcessorVendor);
    WriteClampedByte(pByte, Info.ProcessorFamily);
    WriteQuad(pByte, Info.ProcessorWords);
    WriteByteBlock(pByte, Info.ProcessorModel, 9);
    // Counts are stored modulo 16, as the block has only a nibble for each.
    *pByte++ = Nibbles(Info.NumaNodes, Info.ProcessorPackages);
    *pByte++ = Nibbles(Info.ProcessorCores, Info.LogicalProcessors);
    WriteClampedWord(pByte, Info.ProcessorSpeed);
    WriteClampedWord(pByte, Info.MeasuredProcessorSpeed);
    WriteQuad(pByte, Info.VideoCardWords);
    WriteByteBlock(pByte, Info.VideoCardModel, 9);
    WriteClampedWord(pByte, Info.VideoMemory);
    WriteClampedWord(pByte, Info.ScreenWidth);
    WriteClampedWord(pByte, Info.ScreenHeight);
    WriteClampedByte(pByte, Info.RefreshRate);
    const auto Written = static_cast<unsigned int>(pByte - ByteArray);
    // Catches a field added or widened without a matching change of SYSTEM_INFORMATION_SIZE.
    if (Written != SYSTEM_INFORMATION_SIZE)
        throw TMyException(__FILE__, __LINE__, "assertion failed", "(unsigned int) (pByte - ByteArray)", Written, "", 0,
                           std::string("position in byte array not matching to byte array size"));
}
}  // namespace

const char* GetOperatingSystemName(int Id) {
    // The limit comes from the table's own size, so it follows when names are added.
    if (!In(Id, 0, static_cast<int>(std::size(OPERATING_SYSTEM_NAMES)) - 1)) return "Undefined";
    return OPERATING_SYSTEM_NAMES[Id];
}

// Bit 0 is accepted and gives "Error".
const char* GetProcessorWord(int Bit) { return In(Bit, 0, LAST_WORD) ? PROCESSOR_WORDS[Bit] : "Undefined"; }

// The range goes one further than for processors, as this table has one entry more.
const char* GetVideoCardWord(int Bit) { return In(Bit, 0, LAST_WORD + 1) ? VIDEO_CARD_WORDS[Bit] : "Undefined"; }

// Expects the twelve characters in the register order that DetectProcessor sets up; any text not
// in the table gives 2.
int GetProcessorVendorId(const std::string& VendorText) {
    for (const auto& Vendor : PROCESSOR_VENDORS) {
        if (VendorText == Vendor.Text) return Vendor.Id;
    }
    return VENDOR_UNKNOWN;
}

int GetProcessorFamilyId(int Vendor, std::uint32_t Signature, int CoreByte, int PackageType) {
    // The signature packs its fields in groups of bits. 0x000106A5 holds family 6, model 10,
    // extended model 1 and extended family 0, which gives id 44 for Intel. The extended parts are
    // passed on separately and not added to the basic ones.
    const int Family = Signature >> 8 & 0xF;
    const int ExtendedFamily = Signature >> 20 & 0xFF;
    const int Model = Signature >> 4 & 0xF;
    const int ExtendedModel = Signature >> 16 & 0xF;
    switch (Vendor) {
        case VENDOR_INTEL:
            return IntelFamily(Family, ExtendedFamily, Model, ExtendedModel, CoreByte);
        case VENDOR_AMD:
            return AmdFamily(Family, ExtendedFamily, Model, PackageType);
        case VENDOR_CYRIX:
            return CyrixFamily(Family, Model);
        case VENDOR_TRANSMETA:
            return TransmetaFamily(Family, ExtendedFamily, Model);
        default:
            // The vendors 7 to 13 have no model table and get a single id each, from 120 to 126,
            // right behind the Transmeta range.
            return In(Vendor, VENDOR_TRANSMETA + 1, VENDOR_LAST) ? Vendor + 113 : FAMILY_UNKNOWN;
    }
}

// "Intel(R) Core(TM) i7 CPU 920 @ 2.67GHz" is first reduced to "INTEL CORE I7 920 @ 2.67GHZ".
// Taking the words Intel and Core i7 sets bits 4 and 12, and the remaining "920 @ 2.67GHZ" is cut
// to the model "920 @ 2.6".
void ParseProcessorName(const std::string& BrandText) {
    auto& Info = SystemInformation;
    Info.ProcessorWords = 0;
    std::memset(Info.ProcessorModel, 0, sizeof(Info.ProcessorModel));
    try {
        std::string Text = UpperCase(BrandText);
        NormalizeSpaces(Text);
        // The marks become a blank rather than nothing, so the words on both sides stay apart. The
        // loop ends because a blank cannot form the mark again.
        while (ReplaceFirst(Text, "(R)", " ")) {
        }
        while (ReplaceFirst(Text, "(TM)", " ")) {
        }
        ReplaceFirst(Text, "PROCESSOR", " ");
        ReplaceFirst(Text, "CPU", " ");
        // The word table spells these with a blank, so the hyphenated forms would not be found.
        ReplaceFirst(Text, "DUAL-CORE", "DUAL CORE");
        ReplaceFirst(Text, "QUAD-CORE", "QUAD CORE");
        // Needed before the search, because the blanks put in above would leave "CORE  I7" with
        // two blanks, which does not match "CORE I7".
        NormalizeSpaces(Text);
        Info.ProcessorWords = TakeWords(Text, PROCESSOR_WORDS);
        NormalizeSpaces(Text);
        SetModel(Info.ProcessorModel, Text);
    } catch (const std::exception&) {
        // Bits already found are dropped, so the result shows the error alone.
        Info.ProcessorWords = 0;
        SetModel(Info.ProcessorModel, "Error");
    }
}

void ParseAdapterName(const std::string& AdapterName) {
    auto& Info = SystemInformation;
    Info.VideoCardWords = 0;
    std::memset(Info.VideoCardModel, 0, sizeof(Info.VideoCardModel));
    try {
        std::string Text = UpperCase(AdapterName);
        // Has to come before the word search, since CORPORATION contains the letters ATI and would
        // set the ATI bit for other makers.
        ReplaceFirst(Text, "CORPORATION", " ");
        // "NVIDIA Corporation GeForce GTX 260/PCIe/SSE2" sets bits 7 and 9. Erasing "GEFORCE GTX"
        // leaves no "GEFORCE" for bit 14, and the model becomes "260/PCIE/".
        Info.VideoCardWords = TakeWords(Text, VIDEO_CARD_WORDS);
        NormalizeSpaces(Text);
        SetModel(Info.VideoCardModel, Text);
    } catch (const std::exception&) {
        SetModel(Info.VideoCardModel, "Error");
    }
}

// Works from the stored bits and model, so it has something to show only after ParseProcessorName
// has run.
std::string GetProcessorText() {
    try {
        return WordsText(SystemInformation.ProcessorWords, PROCESSOR_WORDS, PROCESSOR_IMPLIED,
                         SystemInformation.ProcessorModel);
    } catch (const std::exception&) {
        return "Error";
    }
}

// While the engine's findings are still owed, the words and model are those from before this
// collection.
std::string GetVideoCardText() {
    try {
        return WordsText(SystemInformation.VideoCardWords, VIDEO_CARD_WORDS, VIDEO_CARD_IMPLIED,
                         SystemInformation.VideoCardModel);
    } catch (const std::exception&) {
        return "Error";
    }
}

void CollectSystemInformation() {
    SystemInformation.OperatingSystem = DetectOperatingSystem();
    DetectCountry();
    DetectPhysicalMemory();
    const std::string Brand = DetectProcessor();
    // The brand text itself is not kept; only its words and model reach SystemInformation.
    ParseProcessorName(Brand);
    DetectProcessorTopology();
    DetectProcessorSpeed();
    DetectDisplayAdapter();
    DetectVideoMemory();
    // The pending state is copied here, so a change of the global after this point does not affect
    // what serialization does.
    EngineFindingsOwed = EngineFindingsPending;
    if (!EngineFindingsOwed) TakeEngineFindings();
}

void SerializeSystemInformation(std::uint8_t* ByteArray) {
    CHECK_AS(ByteArray != nullptr, "ByteArray != NULL");
    try {
        // Both late results must be in place before WriteBlock reads them, so this call can block
        // until the speed measurement ends.
        FinishProcessorSpeed();
        if (EngineFindingsOwed) TakeEngineFindings();
        WriteBlock(ByteArray);
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, "failed to write to byte array", "", 0, "", 0, Cause);
    } catch (const std::exception& Cause) {
        THROW_ERROR("failed to write to byte array", Cause.what());
    } catch (...) {
        THROW_ERROR("failed to write to byte array", "");
    }
}

void SetProcessorMeasureForTests(std::function<int()> Measure) {
    // An empty function brings back the real measurement. The thread gets its own copy when it
    // starts, so a replacement works only if it is set before CollectSystemInformation.
    ProcessorMeasure() = Measure ? std::move(Measure) : std::function<int()>(MeasureProcessorMHz);
}
