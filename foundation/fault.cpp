/*
 * Looks up an exception code in a constant table and turns it into an error text, with a source
 * line for each kind of fault. DescribeFault does the work: it points at static strings and writes
 * the description through TFixedText into the caller's buffer, so it allocates nothing.
 * TranslateWin32Exception calls it and throws the result, so a thrown fault and one described in a
 * signal handler read alike.
 */
#include "foundation/fault.h"

#include <string>

#include "foundation/error.h"

namespace {
constexpr const char* WIN32_EXCEPTION = "win32 exception occurred";
constexpr const char* WIN32_LIKE_EXCEPTION = "win32 something-like-exception occurred";

// Name moves past each separator, so "a/b.cpp" gives "b.cpp". The result points into Path and
// needs no storage, which lets THIS_FILE be computed at compile time.
constexpr const char* SourceFileName(const char* Path) {
    const char* Name = Path;
    for (const char* Scan = Path; *Scan != '\0'; ++Scan) {
        if (*Scan == '/' || *Scan == '\\') Name = Scan + 1;
    }
    return Name;
}

constexpr const char* THIS_FILE = SourceFileName(__FILE__);

struct TFaultKind {
    std::uint32_t Code;
    const char* Description;  // null: formatted from the record
    const char* LeadingText;
    int Line;  // each fault is raised from a line of its own, so a report tells them apart by location
};

// clang-format off
constexpr TFaultKind FAULT_KINDS[] = {
    {0x000000C0, "wait io completion", WIN32_LIKE_EXCEPTION, __LINE__},
    {0x00000103, "still active", WIN32_LIKE_EXCEPTION, __LINE__},
    {0x80000001, "guard page", WIN32_EXCEPTION, __LINE__},
    {FAULT_DATATYPE_MISALIGNMENT, "datatype misalignment", WIN32_EXCEPTION, __LINE__},
    {0x80000003, "breakpoint", WIN32_EXCEPTION, __LINE__},
    {0x80000004, "single step", WIN32_EXCEPTION, __LINE__},
    {FAULT_ACCESS_VIOLATION, nullptr, WIN32_EXCEPTION, __LINE__},
    {FAULT_IN_PAGE_ERROR, "in page error", WIN32_EXCEPTION, __LINE__},
    {0xC0000008, "invalid handle", WIN32_EXCEPTION, __LINE__},
    {FAULT_ILLEGAL_INSTRUCTION, "illegal instruction", WIN32_EXCEPTION, __LINE__},
    {0xC0000025, "noncontinueable exception", WIN32_EXCEPTION, __LINE__},
    {0xC0000026, "invalid disposition", WIN32_EXCEPTION, __LINE__},
    {0xC000008C, "array bounds exceeded", WIN32_EXCEPTION, __LINE__},
    {FAULT_FLOAT_DENORMAL_OPERAND, "float denormal operand", WIN32_EXCEPTION, __LINE__},
    {FAULT_FLOAT_DIVIDE_BY_ZERO, "float divide by zero", WIN32_EXCEPTION, __LINE__},
    {FAULT_FLOAT_INEXACT_RESULT, "float inexact result", WIN32_EXCEPTION, __LINE__},
    {FAULT_FLOAT_INVALID_OPERATION, "float invalid operation", WIN32_EXCEPTION, __LINE__},
    {FAULT_FLOAT_OVERFLOW, "float overflow", WIN32_EXCEPTION, __LINE__},
    {0xC0000092, "float stack check", WIN32_EXCEPTION, __LINE__},
    {FAULT_FLOAT_UNDERFLOW, "float underflow", WIN32_EXCEPTION, __LINE__},
    {FAULT_INTEGER_DIVIDE_BY_ZERO, "integer divide by zero", WIN32_EXCEPTION, __LINE__},
    {FAULT_INTEGER_OVERFLOW, "integer overflow", WIN32_EXCEPTION, __LINE__},
    {FAULT_PRIVILEGED_INSTRUCTION, "priviledged instruction", WIN32_EXCEPTION, __LINE__},
    {0xC00000FD, "stack overflow", WIN32_EXCEPTION, __LINE__},
    {0xC000013A, "control c exit", WIN32_LIKE_EXCEPTION, __LINE__},
};
// The null description sends DescribeFault to its formatted texts, and Code must differ from
// FAULT_ACCESS_VIOLATION to reach the "unknown" one.
constexpr TFaultKind UNKNOWN_FAULT = {0, nullptr, WIN32_EXCEPTION, __LINE__};
// clang-format on

const TFaultKind& FindFaultKind(std::uint32_t Code) {
    for (const auto& Kind : FAULT_KINDS) {
        if (Kind.Code == Code) return Kind;
    }
    // Both returns refer to static constants, so the reference stays valid.
    return UNKNOWN_FAULT;
}

// A minimum only: a longer 64-bit address keeps its upper digits.
constexpr int ADDRESS_DIGITS = 8;
}  // namespace

void DescribeFault(const TExceptionRecord& Record, TFaultDescription& Out) {
    const TFaultKind& Kind = FindFaultKind(Record.ExceptionCode);
    Out.FileName = THIS_FILE;
    Out.Line = Kind.Line;
    Out.LeadingText = Kind.LeadingText;
    TFixedText Description(Out.Description, sizeof(Out.Description));
    if (Kind.Description != nullptr) {
        Description.text(Kind.Description);
    } else if (Kind.Code == FAULT_ACCESS_VIOLATION) {
        // A write to address 0x1F gives "access violation (write attempt at 0000001F)". Every kind
        // but ACCESS_WRITE is worded as a read.
        Description.text("access violation (")
            .text(Record.ExceptionInformation[0] == ACCESS_WRITE ? "write" : "read")
            .text(" attempt at ")
            .hex(Record.ExceptionInformation[1], ADDRESS_DIGITS)
            .text(")");
    } else {
        // The code is printed as a signed number: 0xC0000001 appears as -1073741823.
        Description.text("unknown (").decimal(static_cast<std::int32_t>(Record.ExceptionCode)).text(")");
    }
}

void TranslateWin32Exception(std::uint32_t Code, const TExceptionPointers* pInfo) {
    TExceptionRecord Record;
    Record.ExceptionCode = Code;
    if (Code == FAULT_ACCESS_VIOLATION) {
        // Only this fault's text uses the information words, so only here must a record exist. A
        // failed check throws too, so the function still does not return.
        CHECK_AS(pInfo != nullptr, "pInfo != NULL");
        CHECK_AS(pInfo->ExceptionRecord != nullptr, "pInfo->ExceptionRecord != NULL");
        Record = *pInfo->ExceptionRecord;
        // The Code argument wins over the one in the copied record, so the table lookup agrees
        // with the test above.
        Record.ExceptionCode = Code;
    }
    TFaultDescription Fault;
    DescribeFault(Record, Fault);
    // The description is copied into a string because Fault ends with this call. That copy may
    // allocate, so a signal handler needs DescribeFault instead.
    throw TMyException(__FILE__, Fault.Line, Fault.LeadingText, "", 0, "", 0, std::string(Fault.Description));
}

TFixedText::TFixedText(char* Buffer, std::size_t Capacity) : Buffer(Buffer), Capacity(Capacity) { Buffer[0] = '\0'; }

TFixedText& TFixedText::character(char Character) {
    // One place is kept for the terminator: with Capacity 4, three characters are stored and a
    // fourth is dropped without notice.
    if (Length + 1 < Capacity) {
        Buffer[Length++] = Character;
        Buffer[Length] = '\0';
    }
    return *this;
}

TFixedText& TFixedText::text(const char* Text) {
    for (; *Text != '\0'; ++Text) character(*Text);
    return *this;
}

// The sign comes before the padding and does not count towards MinimumDigits: -5 with two digits
// gives "-05", and 7 with a space as Fill gives " 7".
TFixedText& TFixedText::decimal(long long Value, int MinimumDigits, char Fill) {
    // Digits are gathered backwards from the unsigned magnitude, which also holds the most negative value.
    unsigned long long Magnitude = Value < 0 ? 0ull - static_cast<unsigned long long>(Value) : Value;
    char Digits[24];
    int Count = 0;
    // The body runs once even for zero, which therefore prints as "0".
    do {
        Digits[Count++] = static_cast<char>('0' + Magnitude % 10);
        Magnitude /= 10;
    } while (Magnitude != 0);
    if (Value < 0) character('-');
    for (int Padding = Count; Padding < MinimumDigits; ++Padding) character(Fill);
    while (Count > 0) character(Digits[--Count]);
    return *this;
}

TFixedText& TFixedText::hex(std::uintptr_t Value, int MinimumDigits) {
    constexpr char HEX_DIGITS[] = "0123456789ABCDEF";
    // Two digits for each byte hold the largest value exactly.
    char Digits[2 * sizeof(Value)];
    int Count = 0;
    do {
        Digits[Count++] = HEX_DIGITS[Value & 0xF];
        Value >>= 4;
    } while (Value != 0);
    // The digits were gathered lowest first, so the zeros go out before them and the loop below
    // reads backwards: 0x1F with a minimum of 4 gives "001F".
    for (int Padding = Count; Padding < MinimumDigits; ++Padding) character('0');
    while (Count > 0) character(Digits[--Count]);
    return *this;
}
