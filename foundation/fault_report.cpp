#include "foundation/fault_report.h"

#include <signal.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

#include "foundation/fault.h"
#include "platform/files.h"

namespace {
constexpr std::size_t PATH_CAPACITY = 4096;
constexpr std::size_t VERSION_CAPACITY = 32;
constexpr std::size_t REPORT_CAPACITY = 1024;
constexpr std::size_t ALTERNATE_STACK_SIZE = 64 * 1024;
constexpr int FAULT_EXIT_CODE = 1;
constexpr int REPORT_RULE_LENGTH = 64;

// Everything the handler reads is prepared here beforehand, since it may neither allocate nor take locks.
char ReportPath[PATH_CAPACITY];
char ClientVersion[VERSION_CAPACITY];
long LocalTimeOffset = 0;  // seconds east of UTC, taken at installation
alignas(16) char AlternateStack[ALTERNATE_STACK_SIZE];

constexpr int FAULT_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct TSignalCode {
    int Signal;
    int Code;  // the signal's si_code
    std::uint32_t ExceptionCode;
};

constexpr TSignalCode SIGNAL_CODES[] = {
    {SIGBUS, BUS_ADRALN, FAULT_DATATYPE_MISALIGNMENT},  {SIGFPE, FPE_INTDIV, FAULT_INTEGER_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_INTOVF, FAULT_INTEGER_OVERFLOW},       {SIGFPE, FPE_FLTDIV, FAULT_FLOAT_DIVIDE_BY_ZERO},
    {SIGFPE, FPE_FLTOVF, FAULT_FLOAT_OVERFLOW},         {SIGFPE, FPE_FLTUND, FAULT_FLOAT_UNDERFLOW},
    {SIGFPE, FPE_FLTRES, FAULT_FLOAT_INEXACT_RESULT},   {SIGFPE, FPE_FLTINV, FAULT_FLOAT_INVALID_OPERATION},
    {SIGFPE, FPE_FLTSUB, FAULT_FLOAT_DENORMAL_OPERAND}, {SIGILL, ILL_PRVOPC, FAULT_PRIVILEGED_INSTRUCTION},
    {SIGILL, ILL_PRVREG, FAULT_PRIVILEGED_INSTRUCTION},
};

// What a signal means when its si_code says nothing more precise.
std::uint32_t DefaultExceptionCode(int Signal) {
    switch (Signal) {
        case SIGSEGV:
            return FAULT_ACCESS_VIOLATION;
        case SIGBUS:
            return FAULT_IN_PAGE_ERROR;
        case SIGFPE:
            return FAULT_INTEGER_DIVIDE_BY_ZERO;
        default:
            return FAULT_ILLEGAL_INSTRUCTION;
    }
}

std::uintptr_t AccessKind(const void* Context) {
#if defined(__x86_64__)
    // The page-fault error code: bit 1 is set for a write, bit 4 for an instruction fetch.
    constexpr long long WRITE_FLAG = 2;
    constexpr long long FETCH_FLAG = 16;
    const auto Error = static_cast<const ucontext_t*>(Context)->uc_mcontext.gregs[REG_ERR];
    if (Error & FETCH_FLAG) return ACCESS_EXECUTE;
    if (Error & WRITE_FLAG) return ACCESS_WRITE;
#else
    (void)Context;
#endif
    return ACCESS_READ;
}

TExceptionRecord RecordOf(int Signal, const siginfo_t& Information, const void* Context) {
    TExceptionRecord Record;
    Record.ExceptionCode = DefaultExceptionCode(Signal);
    for (const auto& Entry : SIGNAL_CODES) {
        if (Entry.Signal == Signal && Entry.Code == Information.si_code) Record.ExceptionCode = Entry.ExceptionCode;
    }
    if (Record.ExceptionCode == FAULT_ACCESS_VIOLATION) {
        Record.ExceptionInformation[0] = AccessKind(Context);
        Record.ExceptionInformation[1] = reinterpret_cast<std::uintptr_t>(Information.si_addr);
    }
    return Record;
}

// The local time as the C library's ctime writes it ("Wed Jun 30 21:49:08 1993" and a line feed), computed by
// hand because the library's own conversion is not safe here.
void AppendCtime(TFixedText& Out, time_t Now) {
    constexpr const char* WEEKDAYS[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // 1 January 1970 first
    constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    constexpr long long SECONDS_PER_DAY = 86400;
    const long long Local = static_cast<long long>(Now) + LocalTimeOffset;
    long long Days = Local / SECONDS_PER_DAY;
    long long Seconds = Local % SECONDS_PER_DAY;
    if (Seconds < 0) {
        Seconds += SECONDS_PER_DAY;
        --Days;
    }
    const int Weekday = static_cast<int>(((Days % 7) + 7) % 7);
    // Civil date from a day count, with years that begin on 1 March so that the leap day comes last.
    const long long Shifted = Days + 719468;
    const long long Era = (Shifted >= 0 ? Shifted : Shifted - 146096) / 146097;
    const long long DayOfEra = Shifted - Era * 146097;
    const long long YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
    const long long DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
    const long long MonthIndex = (5 * DayOfYear + 2) / 153;
    const long long Day = DayOfYear - (153 * MonthIndex + 2) / 5 + 1;
    const long long Month = MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9;
    const long long Year = YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0);
    Out.text(WEEKDAYS[Weekday]).character(' ').text(MONTHS[Month - 1]).character(' ');
    Out.decimal(Day, 2, ' ').character(' ').decimal(Seconds / 3600, 2).character(':');
    Out.decimal(Seconds / 60 % 60, 2).character(':').decimal(Seconds % 60, 2).character(' ');
    Out.decimal(Year).character('\n');
}

void AppendRule(TFixedText& Out, char First) {
    Out.character(First);
    for (int Count = 1; Count < REPORT_RULE_LENGTH; ++Count) Out.character('-');
}

void WriteAll(int File, const char* Data, std::size_t Length) {
    while (Length > 0) {
        const ssize_t Written = write(File, Data, Length);
        if (Written <= 0) return;
        Data += Written;
        Length -= static_cast<std::size_t>(Written);
    }
}

// Where the user folder takes no report, the error stream gets it with the place and the reason, so that the fault is
// not lost. The reason's text comes from the C library's table as it stands, which needs no locale and no memory.
void TellReportNotWritten(int Failure, const char* Report, std::size_t Length) {
    char Notice[PATH_CAPACITY + 256];
    TFixedText Out(Notice, sizeof(Notice));
    const char* Reason = strerrordesc_np(Failure);
    Out.text("The fault report could not be written to ").text(ReportPath).text(": ");
    if (Reason != nullptr) Out.text(Reason);
    else Out.text("error ").decimal(Failure);
    Out.text(".\nIt follows here:");
    WriteAll(STDERR_FILENO, Notice, Out.length());
    WriteAll(STDERR_FILENO, Report, Length);
}

// Nothing is thrown from here: the handler writes what it can and ends the process.
void ReportFault(int Signal, siginfo_t* Information, void* Context) {
    TFaultDescription Fault;
    DescribeFault(RecordOf(Signal, *Information, Context), Fault);
    char Report[REPORT_CAPACITY];
    TFixedText Out(Report, sizeof(Report));
    Out.character('\n');
    AppendRule(Out, '+');
    Out.text("\nDebug Assertion ").text(ClientVersion).character(' ').text(Fault.FileName).character(' ');
    Out.decimal(Fault.Line).character('\n');
    AppendCtime(Out, time(nullptr));
    Out.text(Fault.FileName).character(' ').decimal(Fault.Line).text(": ").text(Fault.LeadingText);
    Out.text(", reason:\n").text(Fault.Description).character('\n');
    AppendRule(Out, '-');
    const int Failure = AppendToFileFromSignal(ReportPath, Report, Out.length());
    if (Failure != 0) TellReportNotWritten(Failure, Report, Out.length());
    _exit(FAULT_EXIT_CODE);
}

void CopyInto(char* Target, std::size_t Capacity, const std::string& Text) {
    TFixedText(Target, Capacity).text(Text.c_str());
}
}  // namespace

void InstallFaultReport(const std::string& Path, const std::string& Version) {
    CopyInto(ReportPath, sizeof(ReportPath), Path);
    CopyInto(ClientVersion, sizeof(ClientVersion), Version);
    const time_t Now = time(nullptr);
    tm Local{};
    if (localtime_r(&Now, &Local) != nullptr) LocalTimeOffset = Local.tm_gmtoff;

    // A stack overflow leaves no room on the thread's own stack for the handler to run.
    stack_t Stack{};
    Stack.ss_sp = AlternateStack;
    Stack.ss_size = sizeof(AlternateStack);
    sigaltstack(&Stack, nullptr);

    struct sigaction Action {};
    Action.sa_sigaction = ReportFault;
    // A fault inside the handler itself then ends the process the default way instead of looping.
    Action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&Action.sa_mask);
    for (const int Signal : FAULT_SIGNALS) sigaction(Signal, &Action, nullptr);
}
