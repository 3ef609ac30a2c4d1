// Helpers shared by the tests: failure messages, fixture paths and a clock the test drives.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "foundation/error.h"
#include "platform/clock.h"

// Runs Action and returns the message of the TMyException it throws; records a test failure when it throws none.
template <typename F>
std::string FailureMessage(F&& Action) {
    try {
        Action();
    } catch (const TMyException& Error) {
        return Error.getMessage();
    }
    ADD_FAILURE() << "no TMyException was thrown";
    return {};
}

// Runs Action and returns the fatal code it throws, or 0 when it throws none.
template <typename F>
int FatalCode(F&& Action) {
    try {
        Action();
    } catch (PROGRAM_ERROR Code) {
        return Code;
    }
    return 0;
}

// Expects Statement to throw a TMyException whose message contains Text.
#define EXPECT_FAILS_WITH(Statement, Text) EXPECT_THAT(FailureMessage([&] { Statement; }), ::testing::HasSubstr(Text))

// The bytes of the file at Path; empty where it cannot be read.
std::string ReadWholeFile(const std::string& Path);

// Path of a file in tests/fixtures/.
std::string FixturePath(const std::string& Name);

// A fresh, empty folder under the build folder for one test; removed again by the destructor.
class TTemporaryFolder {
public:
    TTemporaryFolder();
    ~TTemporaryFolder();
    TTemporaryFolder(const TTemporaryFolder&) = delete;
    TTemporaryFolder& operator=(const TTemporaryFolder&) = delete;
    const std::string& path() const { return Path; }
    std::string file(const std::string& Name) const { return Path + "/" + Name; }

private:
    std::string Path;
};

// A file outside the user folder with known bytes, and a link planted at At inside it: to that file, to a name beside
// it that does not exist, or to the folder that holds it. A writer must neither change the file nor make another.
// The link is another user's where the test runs as root (the player's own links are followed); elsewhere it is the
// test's own, and tests of the user's roots skip (isAnotherUsers).
enum class EPlanted { TO_FILE, DANGLING, TO_FOLDER };
class TPlantedLink {
public:
    // Whether planted links are another user's: only root may give a link away.
    static bool isAnotherUsers();
    TPlantedLink(const std::string& At, EPlanted Kind);
    ~TPlantedLink();
    TPlantedLink(const TPlantedLink&) = delete;
    TPlantedLink& operator=(const TPlantedLink&) = delete;
    // The outside file holds its first bytes, the missing name is still missing, and the outside folder holds
    // nothing else.
    bool outsideUnchanged() const;
    const std::string& outsideFolder() const { return Outside; }

private:
    std::string Outside;  // beside the test's own temporary folders, never inside one
};

// Runs Work in a forked child that starts as the program does (platform/files.h: KeepFileSizeLimitFromKilling) and
// may write no file beyond Limit bytes (RLIMIT_FSIZE; 0 leaves the limit as it is). The child's own expectations
// fail the test: the result is "passed" when Work ended without a failure, else how the child ended ("failed",
// "killed by signal N").
std::string InProgramChildUnderFileSizeLimit(long long Limit, const std::function<void()>& Work);

// The folders the program meets at start, all inside one fresh temporary folder: "program" as the current folder,
// "data" and "cache" as the XDG data and cache folders. The current folder and both variables are put back when
// it goes.
class TPrivateFolders {
public:
    TPrivateFolders();
    ~TPrivateFolders();
    TPrivateFolders(const TPrivateFolders&) = delete;
    TPrivateFolders& operator=(const TPrivateFolders&) = delete;
    const std::string& path() const { return Folder.path(); }
    std::string file(const std::string& Name) const { return Folder.file(Name); }

private:
    TTemporaryFolder Folder;
    std::string Previous;
    std::pair<const char*, std::string> Kept[4] = {{"XDG_DATA_HOME", ""},
                                                   {"XDG_CACHE_HOME", ""},
                                                   {"MESA_SHADER_CACHE_DIR", ""},
                                                   {"MESA_SHADER_CACHE_DISABLE", ""}};
};

// Drives the program's monotonic clock for as long as it lives. By default it starts at the real reading, which
// lies after the program's start, so the millisecond clock since start reads a small non-negative value. While it
// lives the program's sleeps last a millisecond at most; when it ends ahead of the real clock, the program's clock
// runs on from the driven time.
class TDrivenClock {
public:
    explicit TDrivenClock(std::uint64_t StartNanoseconds = ReadMonotonicNanoseconds());
    ~TDrivenClock();
    TDrivenClock(const TDrivenClock&) = delete;
    TDrivenClock& operator=(const TDrivenClock&) = delete;
    void advanceMilliseconds(std::uint64_t Milliseconds) { Now += Milliseconds * 1000000ull; }
    void advanceNanoseconds(std::uint64_t Nanoseconds) { Now += Nanoseconds; }
    void setNanoseconds(std::uint64_t Nanoseconds) { Now = Nanoseconds; }
    std::uint64_t nanoseconds() const { return Now; }

private:
    std::uint64_t Now = 0;
};

// How a child process ended within Bound: its exit code, or 128 and the signal's number where a signal ended it; -1
// where it still ran at the bound (it is killed then).
int ExitCodeWithin(pid_t Child, std::chrono::milliseconds Bound);
// A child process of a test, killed and reaped where the test ends before the child does: no case leaves a process
// (or its window) behind for the next.
class TReapedChild {
public:
    explicit TReapedChild(pid_t Started) : Child(Started) {}
    ~TReapedChild();
    TReapedChild(const TReapedChild&) = delete;
    TReapedChild& operator=(const TReapedChild&) = delete;
    pid_t pid() const { return Child; }
    // How it ended within Bound, as ExitCodeWithin tells (-1, killed, where it still ran); it is reaped then.
    int exitCodeWithin(std::chrono::milliseconds Bound);

private:
    pid_t Child;
};
// Looks at Condition every 20 ms until it holds (true) or Bound passes (false): a wait on state, its bound a guard.
bool HoldsWithin(std::chrono::milliseconds Bound, const std::function<bool()>& Condition);
// Waits until Descriptor is readable or Deadline, the test's guard, passes; answers whether it became readable.
bool ReadableBefore(int Descriptor, std::chrono::steady_clock::time_point Deadline);
// The built program started as a child on engine 0, in the private folders made last, its error stream appended to
// the file at ErrorStream; -1 where it cannot be started.
pid_t StartedClientOnEngine0(const std::string& ErrorStream);
// What an end on a signal may take, whatever waits or whatever the display does: the desktop's logout waits for it.
inline constexpr auto SIGNALLED_END_BOUND = std::chrono::seconds(2);
// Whether Child has its own handler of SIGTERM installed: the signal caught (a bit of its mask in the kernel's status).
bool CatchesTermination(pid_t Child);
