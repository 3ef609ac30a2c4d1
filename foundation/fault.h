// Turns hardware faults and system conditions into the program's error type, and describes them for the fault
// report without allocating.
#pragma once
#include <cstddef>
#include <cstdint>

// Exception codes of the faults the platform layer raises itself; the full table is in the source.
constexpr std::uint32_t FAULT_DATATYPE_MISALIGNMENT = 0x80000002;
constexpr std::uint32_t FAULT_ACCESS_VIOLATION = 0xC0000005;
constexpr std::uint32_t FAULT_IN_PAGE_ERROR = 0xC0000006;
constexpr std::uint32_t FAULT_ILLEGAL_INSTRUCTION = 0xC000001D;
constexpr std::uint32_t FAULT_FLOAT_DENORMAL_OPERAND = 0xC000008D;
constexpr std::uint32_t FAULT_FLOAT_DIVIDE_BY_ZERO = 0xC000008E;
constexpr std::uint32_t FAULT_FLOAT_INEXACT_RESULT = 0xC000008F;
constexpr std::uint32_t FAULT_FLOAT_INVALID_OPERATION = 0xC0000090;
constexpr std::uint32_t FAULT_FLOAT_OVERFLOW = 0xC0000091;
constexpr std::uint32_t FAULT_FLOAT_UNDERFLOW = 0xC0000093;
constexpr std::uint32_t FAULT_INTEGER_DIVIDE_BY_ZERO = 0xC0000094;
constexpr std::uint32_t FAULT_INTEGER_OVERFLOW = 0xC0000095;
constexpr std::uint32_t FAULT_PRIVILEGED_INSTRUCTION = 0xC0000096;

// The first information word of an access violation.
constexpr std::uintptr_t ACCESS_READ = 0;
constexpr std::uintptr_t ACCESS_WRITE = 1;
constexpr std::uintptr_t ACCESS_EXECUTE = 8;

struct TExceptionRecord {
    std::uint32_t ExceptionCode = 0;
    // For an access violation: the kind of access (ACCESS_...), then the address that could not be accessed.
    std::uintptr_t ExceptionInformation[2] = {};
};

struct TExceptionPointers {
    TExceptionRecord* ExceptionRecord = nullptr;
};

// Never returns: throws the TMyException that describes the fault. Only an access violation needs pInfo.
[[noreturn]] void TranslateWin32Exception(std::uint32_t Code, const TExceptionPointers* pInfo);

constexpr int FAULT_DESCRIPTION_SIZE = 128;

// The parts of the error a fault becomes: its location is FileName and Line, its message
// "<FileName> <Line>: <LeadingText>, reason:\n<Description>".
struct TFaultDescription {
    const char* FileName = "";
    int Line = 0;
    const char* LeadingText = "";
    char Description[FAULT_DESCRIPTION_SIZE] = {};
};

// The same translation as TranslateWin32Exception, but filled in place and async-signal-safe.
void DescribeFault(const TExceptionRecord& Record, TFaultDescription& Out);

// Appends to a fixed buffer and keeps it terminated, cutting what does not fit. It allocates nothing and calls
// nothing outside itself, so a signal handler may use it.
class TFixedText {
public:
    TFixedText(char* Buffer, std::size_t Capacity);  // Capacity counts the terminator; it must be above 0
    TFixedText& text(const char* Text);
    TFixedText& character(char Character);
    TFixedText& decimal(long long Value, int MinimumDigits = 1, char Fill = '0');
    TFixedText& hex(std::uintptr_t Value, int MinimumDigits);  // upper-case digits
    std::size_t length() const { return Length; }

private:
    char* Buffer;
    std::size_t Capacity;
    std::size_t Length = 0;
};
