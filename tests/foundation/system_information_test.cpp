/*
 * Checks how the global SystemInformation record is packed into its 47-byte block, how vendor
 * strings, signatures and device names turn into ids and word bits, and how collection fills the
 * record. Tests write the record directly or through a parse or collect call, then read it back
 * through Block() or the text getters. The fixture resets only that record; tests that set the
 * engine globals or the PrepareGraphicsEngine hook must restore them themselves.
 */
#include "foundation/system_information.h"

#include <cstring>

#include "platform/system_probe.h"
#include "tests/support/support.h"

namespace {
class SystemInformationTest : public testing::Test {
protected:
    void SetUp() override { SystemInformation = TSystemInformation(); }
    void TearDown() override { SystemInformation = TSystemInformation(); }

    // One spare byte of 0xEE behind the block shows a write that runs too far, and is dropped
    // before returning. Serializing can also change SystemInformation, because findings still
    // pending are fetched then.
    static std::vector<std::uint8_t> Block() {
        std::vector<std::uint8_t> Bytes(SYSTEM_INFORMATION_SIZE + 1, 0xEE);
        SerializeSystemInformation(Bytes.data());
        EXPECT_EQ(Bytes.back(), 0xEE) << "wrote past the block";
        Bytes.pop_back();
        return Bytes;
    }
};

int PreparedEngine = 0;
}  // namespace

TEST_F(SystemInformationTest, BlockLayout) {
    auto& Info = SystemInformation;
    Info.OperatingSystem = 109;
    std::strcpy(Info.Country, "DEU");
    Info.PhysicalMemory = 0x1234;
    Info.ProcessorVendor = 4;
    Info.ProcessorFamily = 94;
    Info.ProcessorWords = 0x00044004;
    std::strcpy(Info.ProcessorModel, "64 X2 420");
    Info.NumaNodes = 1;
    Info.ProcessorPackages = 1;
    Info.ProcessorCores = 4;
    Info.LogicalProcessors = 8;
    Info.ProcessorSpeed = 2200;
    Info.MeasuredProcessorSpeed = 2199;
    // All bits are set, yet no byte of the expected block carries them: this field is not
    // serialized.
    Info.FeatureFlagsEDX = 0xFFFFFFFF;
    Info.VideoCardWords = 0x22;
    std::strcpy(Info.VideoCardModel, "Error");
    Info.VideoMemory = 512;
    Info.ScreenWidth = 1920;
    Info.ScreenHeight = 1080;
    Info.RefreshRate = 60;
    // Wide numbers go low byte first: 2200 is 0x0898 and gives 0x98, 0x08. Two counts share a
    // byte, so 4 cores and 8 logical processors give 0x48. Each model has nine bytes: "64 X2 420"
    // fills them without a terminator, while "Error" is padded with four zeros.
    const std::vector<std::uint8_t> Expected = {
        109,  'D',  'E',  'U',  0x34, 0x12, 4,   94,  0x04, 0x40, 0x04, 0x00,              // 0-11
        '6',  '4',  ' ',  'X',  '2',  ' ',  '4', '2', '0',  0x11, 0x48, 0x98, 0x08,        // 12-24
        0x97, 0x08, 0x22, 0,    0,    0,    'E', 'r', 'r',  'o',  'r',  0,    0,    0, 0,  // 25-39
        0x00, 0x02, 0x80, 0x07, 0x38, 0x04, 60,                                            // 40-46
    };
    EXPECT_EQ(Block(), Expected);
}

TEST_F(SystemInformationTest, OutOfRangeValuesBecomeZeroAndCountsWrapToNibbles) {
    auto& Info = SystemInformation;
    // 256 and 65536 would also give zero if merely cut to their field width. The cases that prove
    // the rule are -1, -5 and 70000, which cut to 16 bits would leave 0x70 in byte 42.
    Info.OperatingSystem = 256;
    Info.PhysicalMemory = 65536;
    Info.ProcessorVendor = -1;
    Info.ProcessorCores = 17;
    Info.LogicalProcessors = 34;
    Info.ProcessorSpeed = -5;
    Info.ScreenWidth = 70000;
    Info.RefreshRate = 256;
    const auto Bytes = Block();
    EXPECT_EQ(Bytes[0], 0);
    EXPECT_EQ(Bytes[4], 0);
    EXPECT_EQ(Bytes[5], 0);
    EXPECT_EQ(Bytes[6], 0);
    // 17 is 0x11 and 34 is 0x22; each keeps its low nibble, cores in the high half of the byte and
    // logical processors in the low half.
    EXPECT_EQ(Bytes[22], 0x12);
    EXPECT_EQ(Bytes[23], 0);
    EXPECT_EQ(Bytes[42], 0);
    EXPECT_EQ(Bytes[46], 0);
    EXPECT_FAILS_WITH(SerializeSystemInformation(nullptr), "ByteArray != NULL");
}

TEST_F(SystemInformationTest, NamesAndProcessorIds) {
    struct {
        int Id;
        const char* Name;
    } Systems[] = {{0, "Unaquired"},
                   {18, "Windows XP Home Edition"},
                   {75, "Windows 7 Ultimate Edition 64 Bit"},
                   {107, "Windows Future Family"},
                   {109, "Linux Unknown"},
                   {110, "Undefined"},
                   {-1, "Undefined"}};
    for (const auto& System : Systems) EXPECT_STREQ(GetOperatingSystemName(System.Id), System.Name);
    EXPECT_STREQ(GetProcessorWord(29), "Eden");
    EXPECT_STREQ(GetProcessorWord(30), "Undefined");
    EXPECT_STREQ(GetVideoCardWord(30), "Beyond Last");
    EXPECT_STREQ(GetVideoCardWord(31), "Undefined");

    EXPECT_EQ(GetProcessorVendorId("GenuineIntel"), 3);
    EXPECT_EQ(GetProcessorVendorId("AuthenticAMD"), 4);
    EXPECT_EQ(GetProcessorVendorId("VIA VIA VIA "), 13);
    // Matching respects case, so this spelling is not taken for vendor 3.
    EXPECT_EQ(GetProcessorVendorId("genuineintel"), 2);

    // Places the fields as CPUID does, with the stepping in the low four bits left zero:
    // Signature(0, 1, 6, 12) is 0x106C0.
    auto Signature = [](int ExtendedFamily, int ExtendedModel, int Family, int Model) {
        return static_cast<std::uint32_t>(ExtendedFamily << 20 | ExtendedModel << 16 | Family << 8 | Model << 4);
    };
    // The vendor decides how a signature is read: 0x690 gives 2 for vendor 2, 35 for vendor 3 and
    // 122 for vendor 9. Where the signature is not enough another byte decides: 0x106C0 for vendor
    // 3 gives 43 with CoreByte 3 but 42 with CoreByte 2.
    struct {
        int Vendor;
        std::uint32_t Signature;
        int CoreByte, PackageType, Expected;
    } Families[] = {
        {2, Signature(0, 0, 6, 9), 0, 0, 2},    {3, Signature(2, 0, 0, 0), 0, 0, 3},
        {3, Signature(0, 0, 4, 5), 0, 0, 13},   {3, Signature(0, 0, 6, 9), 0, 0, 35},
        {3, Signature(0, 1, 6, 12), 3, 0, 43},  {3, Signature(0, 1, 6, 12), 2, 0, 42},
        {3, Signature(0, 2, 6, 10), 0, 0, 45},  {3, Signature(1, 0, 15, 2), 0, 0, 57},
        {3, Signature(0, 0, 9, 0), 0, 0, 60},   {4, Signature(1, 0, 15, 0), 0, 1, 94},
        {4, Signature(0, 0, 15, 7), 0, 0, 91},  {4, Signature(0, 0, 6, 4), 0, 0, 82},
        {4, Signature(0, 0, 5, 13), 0, 0, 77},  {5, Signature(0, 0, 6, 7), 0, 0, 107},
        {6, Signature(1, 0, 15, 2), 0, 0, 118}, {6, Signature(0, 0, 15, 3), 0, 0, 116},
        {9, Signature(0, 0, 6, 9), 0, 0, 122},  {13, 0, 0, 0, 126},
    };
    for (const auto& Case : Families) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(GetProcessorFamilyId(Case.Vendor, Case.Signature, Case.CoreByte, Case.PackageType), Case.Expected);
    }
}

TEST_F(SystemInformationTest, ProcessorNameBecomesWordsAndModel) {
    // Known words become bits; the rest is upper-cased and cut to nine characters, so "64 X2
    // 4200+" ends as "64 X2 420". The text puts the words before the model in an order of its own:
    // Dual Core comes first even where the brand has it later.
    struct {
        const char* Brand;
        std::uint32_t Words;
        const char* Model;
        const char* Text;
    } Cases[] = {
        {"AMD Athlon(tm) 64 X2 Dual Core Processor 4200+", 1u << 2 | 1u << 14 | 1u << 18, "64 X2 420",
         "Dual Core AMD Athlon 64 X2 420"},
        {"  Pentium(R) Dual-Core  CPU E5200 @ 2.50GHz", 1u << 2 | 1u << 5, "E5200 @ 2",
         "Dual Core Intel Pentium E5200 @ 2"},
        {"Intel(R) Core(TM) i7-2600 CPU @ 3.40GHz", 1u << 4 | 1u << 12, "-2600 @ 3", "Intel Core i7 -2600 @ 3"},
        {"VIA Eden Processor 1000MHz", 1u << 27 | 1u << 29, "1000MHZ", "VIA Eden 1000MHZ"},
        {"    ", 0, "", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Brand);
        // Nothing resets the record between cases, so each parse must replace both words and
        // model. The blank brand, run right after the VIA one, depends on this.
        ParseProcessorName(Case.Brand);
        EXPECT_EQ(SystemInformation.ProcessorWords, Case.Words);
        EXPECT_STREQ(SystemInformation.ProcessorModel, Case.Model);
        EXPECT_EQ(GetProcessorText(), Case.Text);
    }
}

TEST_F(SystemInformationTest, AdapterNameBecomesWordsAndModel) {
    // Unlike in processor names, "(R)" survives here and uses up model space. An empty model still
    // leaves the joining blank, as in "Matrox Parhelia ", but an empty name gives an empty text.
    struct {
        const char* Name;
        std::uint32_t Words;
        const char* Model;
        const char* Text;
    } Cases[] = {
        {"ATI Radeon HD 4800 Series", 0x22, "4800 SERI", "ATI Radeon HD 4800 SERI"},
        {"NVIDIA Corporation GeForce GTX 1080", 1u << 7 | 1u << 9, "1080", "NVIDIA GeForce GTX 1080"},
        {"Intel(R) HD Graphics", 1u << 17, "(R) HD GR", "Intel (R) HD GR"},
        {"Matrox Parhelia", 1u << 19 | 1u << 22, "", "Matrox Parhelia "},
        {"", 0, "", ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ParseAdapterName(Case.Name);
        EXPECT_EQ(SystemInformation.VideoCardWords, Case.Words);
        EXPECT_STREQ(SystemInformation.VideoCardModel, Case.Model);
        EXPECT_EQ(GetVideoCardText(), Case.Text);
    }
}

TEST_F(SystemInformationTest, CollectsThisMachineAndTheEngineFindings) {
    EngineAvailabilityFlags = 2;
    OpenGLAdapterTexts[0] = "NVIDIA Corporation Quadro K600/PCIe/SSE2";
    OpenGLAdapterTexts[1] = "4.6.0";
    OpenGLAdapterTexts[2] = "GL_ARB_multitexture";
    PreparedEngine = 0;
    PrepareGraphicsEngine = [] { ++PreparedEngine; };
    CollectSystemInformation();
    // The record already holds its own findings, so the globals can be restored before the checks.
    PrepareGraphicsEngine = nullptr;
    EngineAvailabilityFlags = 0;
    for (auto& Text : OpenGLAdapterTexts) Text.clear();

    const auto& Info = SystemInformation;
    EXPECT_EQ(Info.OperatingSystem, 109);
    EXPECT_GT(Info.PhysicalMemory, 0u);
    EXPECT_TRUE(In(Info.ProcessorVendor, 2, 13));
    EXPECT_GT(Info.LogicalProcessors, 0);
    EXPECT_GT(Info.ProcessorCores, 0);
    EXPECT_GE(Info.ProcessorPackages, 1);
    EXPECT_EQ(PreparedEngine, 2);
    EXPECT_TRUE(Info.Direct3D9Available);
    EXPECT_FALSE(Info.OpenGLAvailable);
    EXPECT_EQ(Info.AdapterDescription, "NVIDIA Corporation Quadro K600/PCIe/SSE2");
    EXPECT_EQ(Info.AdapterVersion, "4.6.0");
    EXPECT_EQ(Info.AdapterExtensions, "GL_ARB_multitexture");
    EXPECT_EQ(GetVideoCardText(), "NVIDIA Quadro K600/PCIE");
    EXPECT_EQ(Block().size(), 47u);
    // The clock's measurement, taken beside the rest, is in by the time the block is written.
    EXPECT_EQ(Info.MeasuredProcessorSpeed > 0, MeasureProcessorMHz() > 0);
}

// Findings still to come at collection (the probe's child has not answered) are taken when the block is first
// written: the block and the login's fields then carry them, and later blocks do not ask again.
TEST_F(SystemInformationTest, EngineFindingsStillToComeAreTakenWhenTheBlockIsWritten) {
    // While this is set, collection must leave the hook alone; the first block then calls it.
    EngineFindingsPending = true;
    PreparedEngine = 0;
    PrepareGraphicsEngine = [] {
        ++PreparedEngine;
        EngineFindingsPending = false;
        EngineAvailabilityFlags = 1;
        OpenGLAdapterTexts[0] = "NVIDIA Corporation Quadro K600/PCIe/SSE2";
    };
    CollectSystemInformation();
    const auto& Info = SystemInformation;
    EXPECT_EQ(PreparedEngine, 0);
    EXPECT_FALSE(Info.OpenGLAvailable);
    const auto Bytes = Block();
    // The hook clears the pending flag on its first call, yet is called a second time, the same
    // count as in a plain collection.
    EXPECT_EQ(PreparedEngine, 2);
    EXPECT_TRUE(Info.OpenGLAvailable);
    EXPECT_EQ(Info.AdapterDescription, "NVIDIA Corporation Quadro K600/PCIe/SSE2");
    EXPECT_EQ(GetVideoCardText(), "NVIDIA Quadro K600/PCIE");
    Block();
    EXPECT_EQ(PreparedEngine, 2);
    PrepareGraphicsEngine = nullptr;
    EngineFindingsPending = false;
    EngineAvailabilityFlags = 0;
    for (auto& Text : OpenGLAdapterTexts) Text.clear();
}
