// What the client knows of the machine it runs on: collected once at start-up, sent with the login as a
// 47-byte block, and named in error reports.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

constexpr int SYSTEM_INFORMATION_SIZE = 47;
constexpr int SYSTEM_MODEL_SIZE = 12;

struct TSystemInformation {
    int OperatingSystem = 0;  // edition id, see GetOperatingSystemName
    char Country[4] = {};
    std::uint32_t PhysicalMemory = 0;  // MB
    int ProcessorVendor = 0;
    int ProcessorFamily = 0;
    std::uint32_t ProcessorWords = 0;             // bit i: processor word i occurs in the name
    char ProcessorModel[SYSTEM_MODEL_SIZE] = {};  // what is left of the name, at most 9 characters
    int NumaNodes = 0;
    int ProcessorPackages = 0;
    int ProcessorCores = 0;
    int LogicalProcessors = 0;
    int ProcessorSpeed = 0;             // MHz, nominal
    int MeasuredProcessorSpeed = 0;     // MHz
    std::uint32_t FeatureFlagsEDX = 0;  // kept, never sent
    std::uint32_t FeatureFlagsECX = 0;
    std::uint32_t VideoCardWords = 0;
    char VideoCardModel[SYSTEM_MODEL_SIZE] = {};
    std::uint32_t VideoMemory = 0;  // MB
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int RefreshRate = 0;
    bool Direct3D9Available = false;
    bool OpenGLAvailable = false;
    std::string AdapterDescription;
    std::string AdapterVersion;
    std::string AdapterExtensions;
};

extern TSystemInformation SystemInformation;

// The graphics subsystem's engine findings, which it alone writes when it probes the engines at start-up.
// Bit 0: accelerated OpenGL usable; bit 1: the Direct3D-9-like engine usable. 0 until detection ran.
extern std::uint8_t EngineAvailabilityFlags;
// After a successful OpenGL probe: vendor and renderer, version, extensions. Empty before.
extern std::string OpenGLAdapterTexts[3];
// Set by the graphics subsystem while the probe's findings are still to come; the system information then takes
// them when it is first written out instead of when it is collected.
extern bool EngineFindingsPending;

// Run before each read of the engine flags, so that the engine exists and its probe has run. The graphics
// subsystem points it at its engine factory; while it is null the flags are read as they are.
extern void (*PrepareGraphicsEngine)();

// Fills SystemInformation; never fails (a detector that cannot read leaves zeros or "Error"). The processor's clock
// is measured over 200 ms on a thread of its own: MeasuredProcessorSpeed holds it once SerializeSystemInformation
// has run. The engine findings (flags, adapter texts and name) likewise when EngineFindingsPending is set.
void CollectSystemInformation();

// Writes the 47-byte login block of SystemInformation, after waiting for a measurement of the clock still running.
void SerializeSystemInformation(std::uint8_t* ByteArray);
// What measures the clock in place of the 200 ms of busy waiting; empty puts the measurement back. A test program
// that starts hundreds of clients measures once.
void SetProcessorMeasureForTests(std::function<int()> Measure);

const char* GetOperatingSystemName(int Id);
const char* GetProcessorWord(int Bit);
const char* GetVideoCardWord(int Bit);
int GetProcessorVendorId(const std::string& VendorText);
// Signature as leaf 1 gives it in EAX; CoreByte and PackageType matter only for a few families.
int GetProcessorFamilyId(int Vendor, std::uint32_t Signature, int CoreByte, int PackageType);

// Set the words and model of SystemInformation from a name.
void ParseProcessorName(const std::string& BrandText);
void ParseAdapterName(const std::string& AdapterName);

// For the error report: the words, those they imply, and the model.
std::string GetProcessorText();
std::string GetVideoCardText();
