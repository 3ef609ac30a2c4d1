/*
 * Checks how a Win32 exception code becomes a TMyException, and what an invalid memory access
 * leaves behind once InstallFaultReport has run. The translation tests call
 * TranslateWin32Exception directly and compare the text it throws. The report tests need a real
 * fault that ends the process, so ExitCodeOf runs it in a forked child, and the parent then reads
 * the report or the redirected error stream from a temporary folder.
 */
#include "foundation/fault.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "foundation/fault_report.h"
#include "tests/support/support.h"

namespace {
TMyException Translated(std::uint32_t Code, const TExceptionPointers* Info) {
    try {
        TranslateWin32Exception(Code, Info);
    } catch (const TMyException& Error) {
        return Error;
    }
}

// A file that cannot be opened gives an empty string, so a missing report shows up as a failed
// text comparison.
std::string ReadFile(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Runs Action in a child process and returns its exit code, or -1 when it ended by a signal.
template <typename F>
int ExitCodeOf(F&& Action) {
    const pid_t Child = fork();
    if (Child == 0) {
        Action();
        // Reached only when Action returns without a fault; 2 tells that apart from the handler's
        // 1. _exit skips the exit handlers and the flushing of stream buffers that the child
        // copied from the test process.
        _exit(2);
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}
}  // namespace

TEST(TranslateWin32Exception, DescribesEachFaultFromItsOwnLine) {
    TExceptionRecord Record;
    TExceptionPointers Info{&Record};
    struct {
        std::uint32_t Code;
        std::uintptr_t Access;
        const char *Leading, *Description;
    } Cases[] = {
        {0xC0000094, 0, "win32 exception occurred", "integer divide by zero"},
        {0xC000013A, 0, "win32 something-like-exception occurred", "control c exit"},
        {0x000000C0, 0, "win32 something-like-exception occurred", "wait io completion"},
        {0xC0000096, 0, "win32 exception occurred", "priviledged instruction"},
        {0xC0000409, 0, "win32 exception occurred", "unknown (-1073740791)"},
        {0x00000001, 0, "win32 exception occurred", "unknown (1)"},
        {0xC0000005, ACCESS_WRITE, "win32 exception occurred", "access violation (write attempt at 0000001C)"},
        {0xC0000005, ACCESS_READ, "win32 exception occurred", "access violation (read attempt at 0000001C)"},
        {0xC0000005, ACCESS_EXECUTE, "win32 exception occurred", "access violation (read attempt at 0000001C)"},
    };
    std::set<std::string> Locations;
    // Unknown codes are written as signed 32-bit numbers: 0xC0000409 is 3221226505, and less
    // 4294967296 that is -1073740791.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Description);
        // Info points at this one record, so each case rewrites it before the call: the kind of
        // access first, then the address.
        Record.ExceptionInformation[0] = Case.Access;
        Record.ExceptionInformation[1] = 0x1C;
        const TMyException Error = Translated(Case.Code, &Info);
        EXPECT_THAT(Error.getLocation(), ::testing::StartsWith("fault.cpp "));
        EXPECT_EQ(Error.getMessage(), Error.getLocation() + ": " + Case.Leading + ", reason:\n" + Case.Description);
        Locations.insert(Error.getLocation());
    }
    // Nine cases give six places: four known codes have one each, the two unknown codes share one,
    // and the three access violations share another.
    EXPECT_EQ(Locations.size(), 6u) << "known codes raise from lines of their own; unknown codes share one";
}

TEST(TranslateWin32Exception, AccessViolationNeedsItsRecord) {
    TExceptionPointers NoRecord;
    EXPECT_THAT(Translated(0xC0000005, nullptr).getMessage(),
                ::testing::EndsWith(": assertion failed, reason:\npInfo != NULL"));
    EXPECT_THAT(Translated(0xC0000005, &NoRecord).getMessage(),
                ::testing::EndsWith(": assertion failed, reason:\npInfo->ExceptionRecord != NULL"));
    EXPECT_THAT(Translated(0xC0000094, nullptr).getMessage(), ::testing::EndsWith("integer divide by zero"));
}

TEST(TranslateWin32Exception, KeepsItsLocationWhenPassedOn) {
    const TMyException Direct = Translated(0xC0000094, nullptr);
    try {
        try {
            TranslateWin32Exception(0xC0000094, nullptr);
        }
        PASS_ON()
    } catch (const TMyException& Error) {
        // Both throws come from the same line for this code, so the locations are equal; passing
        // on adds text only in front of the original message.
        EXPECT_EQ(Error.getLocation(), Direct.getLocation());
        EXPECT_THAT(Error.getMessage(), ::testing::EndsWith("\n" + Direct.getMessage()));
    }
}

TEST(InstallFaultReport, BadPointerLeavesReportAndExitCodeOne) {
    struct {
        bool Write;
        const char* Description;
    } Cases[] = {
        {true, "access violation (write attempt at 0000001C)"},
        {false, "access violation (read attempt at 0000001C)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Description);
        TTemporaryFolder Folder;
        const std::string ReportPath = Folder.file("Error.txt");
        const std::time_t Before = std::time(nullptr);
        const int ExitCode = ExitCodeOf([&] {
            InstallFaultReport(ReportPath, "10.98");
            // volatile keeps the compiler from assuming the address and from dropping the access.
            // 0x1C lies in the first page, which Linux normally leaves unmapped, so the access
            // faults.
            volatile std::uintptr_t Address = 0x1C;
            auto* Bad = reinterpret_cast<volatile int*>(Address);
            if (Case.Write) {
                *Bad = 1;
            } else {
                _exit(*Bad);
            }
        });
        const std::time_t After = std::time(nullptr);
        EXPECT_EQ(ExitCode, 1);

        const std::string Report = ReadFile(ReportPath);
        const std::string Rule(63, '-');
        EXPECT_THAT(Report, ::testing::StartsWith("\n+" + Rule + "\nDebug Assertion 10.98 fault.cpp "));
        EXPECT_THAT(Report, ::testing::HasSubstr(": win32 exception occurred, reason:\n" +
                                                 std::string(Case.Description) + "\n-" + Rule));
        EXPECT_THAT(Report, ::testing::EndsWith("\n-" + Rule));
        // The date line is written by hand in the handler; it must read as the C library writes it.
        const std::string DateLine = Report.substr(Report.find('\n', 2 + Rule.size() + 1) + 1, 25);
        // The header line starts at 2 + 63 + 1 = 66, behind a line break, the plus sign, 63 dashes
        // and another line break; the date follows the header's own line break. ctime's text is 25
        // characters with its closing line break. Two times are accepted because the second may
        // change while the child runs.
        EXPECT_TRUE(DateLine == std::ctime(&Before) || DateLine == std::ctime(&After)) << DateLine;
    }
}

// A user folder that takes no report leaves the fault on the error stream, with the place it could not go and why.
TEST(InstallFaultReport, AReportTheFolderCannotTakeGoesToTheErrorStreamWithThePlaceAndReason) {
    struct {
        const char* Situation;
        const char* Name;  // in the temporary folder
        const char* Reason;
    } Cases[] = {
        {"the user folder is gone", "gone/Error.txt", "No such file or directory"},
        {"a folder stands in the report's place", "Error.txt", "Is a directory"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        TTemporaryFolder Folder;
        // Error.txt becomes a folder in both cases, but only the second aims the report at it; the
        // first names a folder that does not exist.
        std::filesystem::create_directories(Folder.file("Error.txt/inside"));
        const std::string ReportPath = Folder.file(Case.Name), Stream = Folder.file("stderr");
        const int ExitCode = ExitCodeOf([&] {
            // Redirected inside the child and before the fault, so the test process keeps its own
            // error stream.
            std::freopen(Stream.c_str(), "w", stderr);
            InstallFaultReport(ReportPath, "10.98");
            volatile std::uintptr_t Address = 0x1C;
            _exit(*reinterpret_cast<volatile int*>(Address));
        });
        EXPECT_EQ(ExitCode, 1);
        const std::string Told = ReadFile(Stream);
        EXPECT_THAT(Told, ::testing::StartsWith("The fault report could not be written to " + ReportPath + ": " +
                                                Case.Reason + ".\nIt follows here:\n+"));
        EXPECT_THAT(Told, ::testing::HasSubstr("access violation (read attempt at 0000001C)"));
    }
}
