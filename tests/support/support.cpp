#include "tests/support/support.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sleep.h"

namespace {
constexpr char PLANTED_CONTENT[] = "outside bytes";
// The user "nobody": who planted a link where the test may give it away.
constexpr uid_t PLANTING_USER = 65534;

// The failed expectations of the running test so far.
int FailedParts() {
    const ::testing::TestInfo* Test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (Test == nullptr) return 0;
    int Failed = 0;
    for (int Part = 0; Part < Test->result()->total_part_count(); ++Part)
        if (Test->result()->GetTestPartResult(Part).failed()) ++Failed;
    return Failed;
}
}  // namespace

std::string ReadWholeFile(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

TPlantedLink::TPlantedLink(const std::string& At, EPlanted Kind) {
    static int Made = 0;
    Outside = std::string(OLVEK_BUILD_DIR) + "/test-scratch/outside." + std::to_string(getpid()) + "." +
              std::to_string(++Made);
    std::filesystem::remove_all(Outside);
    std::filesystem::create_directories(Outside);
    std::ofstream(Outside + "/outside", std::ios::binary) << PLANTED_CONTENT;
    if (Kind == EPlanted::TO_FOLDER)
        std::filesystem::create_directory_symlink(Outside, At);
    else
        std::filesystem::create_symlink(Outside + (Kind == EPlanted::DANGLING ? "/missing" : "/outside"), At);
    if (isAnotherUsers()) lchown(At.c_str(), PLANTING_USER, PLANTING_USER);
}

bool TPlantedLink::isAnotherUsers() { return geteuid() == 0; }

TPlantedLink::~TPlantedLink() {
    std::error_code Ignored;
    std::filesystem::remove_all(Outside, Ignored);
}

bool TPlantedLink::outsideUnchanged() const {
    int Entries = 0;
    for ([[maybe_unused]] const auto& Entry : std::filesystem::directory_iterator(Outside)) ++Entries;
    return Entries == 1 && ReadWholeFile(Outside + "/outside") == PLANTED_CONTENT;
}

std::string InProgramChildUnderFileSizeLimit(long long Limit, const std::function<void()>& Work) {
    std::fflush(nullptr);
    const int FailedBefore = FailedParts();
    const pid_t Child = fork();
    if (Child < 0) return "not started";
    if (Child == 0) {
        KeepFileSizeLimitFromKilling();
        if (Limit > 0) {
            rlimit Bound{};
            getrlimit(RLIMIT_FSIZE, &Bound);
            Bound.rlim_cur = static_cast<rlim_t>(Limit);
            setrlimit(RLIMIT_FSIZE, &Bound);
        }
        Work();
        std::fflush(nullptr);
        // Nothing of the test program's own end may run in the copy.
        _exit(FailedParts() > FailedBefore ? 1 : 0);
    }
    int Status = 0;
    while (waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(Status)) return "killed by signal " + std::to_string(WTERMSIG(Status));
    return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 ? "passed" : "failed";
}

std::string FixturePath(const std::string& Name) { return std::string(OLVEK_FIXTURES_DIR) + "/" + Name; }

TTemporaryFolder::TTemporaryFolder() {
    const auto* Test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string Name = Test != nullptr ? std::string(Test->test_suite_name()) + "." + Test->name() : "outside-test";
    for (char& Character : Name) {
        if (Character == '/') Character = '_';
    }
    Path = std::string(OLVEK_BUILD_DIR) + "/test-scratch/" + Name + "." + std::to_string(getpid());
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
}

TTemporaryFolder::~TTemporaryFolder() {
    std::error_code Ignored;
    std::filesystem::remove_all(Path, Ignored);
}

TPrivateFolders::TPrivateFolders() : Previous(std::filesystem::current_path()) {
    for (auto& [Variable, Value] : Kept) {
        if (const char* Text = std::getenv(Variable)) Value = Text;
    }
    std::filesystem::create_directories(Folder.file("program"));
    std::filesystem::current_path(Folder.file("program"));
    setenv("XDG_DATA_HOME", Folder.file("data").c_str(), 1);
    setenv("XDG_CACHE_HOME", Folder.file("cache").c_str(), 1);
    // Mesa's shader cache writes from a thread of its own, which may still run when this object and its folders go:
    // it keeps to one folder of the build's test home, which every test shares and which outlives them. Mesa
    // compiles the same few shaders in every test that starts an OpenGL engine; from the cache it only reads them.
    setenv("MESA_SHADER_CACHE_DIR", OLVEK_BUILD_DIR "/test-home/mesa-shader-cache", 1);
    setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
}

TPrivateFolders::~TPrivateFolders() {
    std::error_code Ignored;
    std::filesystem::current_path(Previous, Ignored);
    for (auto& [Variable, Value] : Kept) setenv(Variable, Value.c_str(), 1);
}

namespace {
std::uint64_t RealMonotonicNanoseconds() {
    timespec Real{};
    clock_gettime(CLOCK_MONOTONIC, &Real);
    return static_cast<std::uint64_t>(Real.tv_sec) * 1000000000u + static_cast<std::uint64_t>(Real.tv_nsec);
}
}  // namespace

TDrivenClock::TDrivenClock(std::uint64_t StartNanoseconds) : Now(StartNanoseconds) {
    SetClockForTests([this] { return Now; });
    // The client's time moves only when the test moves it, so a real sleep (the frame pacing's) would only wait,
    // longer with every pass while the clock stands; a short one still lets the test server and the other tests run.
    SetSleepForTests([](int Milliseconds) {
        if (Milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        else
            sched_yield();
    });
}

TDrivenClock::~TDrivenClock() {
    SetSleepForTests({});
    // The clock never goes back: from a driven time ahead of the real one it runs on at the real pace. Were it to
    // go back, the frame pacing of a client that lives on would sleep the lead out.
    const std::uint64_t Real = RealMonotonicNanoseconds();
    if (Now <= Real) {
        SetClockForTests({});
        return;
    }
    const std::uint64_t Lead = Now - Real;
    SetClockForTests([Lead] { return RealMonotonicNanoseconds() + Lead; });
}

int ExitCodeWithin(pid_t Child, std::chrono::milliseconds Bound) {
    const auto Deadline = std::chrono::steady_clock::now() + Bound;
    do {
        int Status = 0;
        if (waitpid(Child, &Status, WNOHANG) == Child)
            return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < Deadline);
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
    return -1;
}

TReapedChild::~TReapedChild() {
    if (Child <= 0) return;
    kill(Child, SIGKILL);
    waitpid(Child, nullptr, 0);
}

int TReapedChild::exitCodeWithin(std::chrono::milliseconds Bound) {
    const int Code = ExitCodeWithin(Child, Bound);
    Child = -1;
    return Code;
}

bool ReadableBefore(int Descriptor, std::chrono::steady_clock::time_point Deadline) {
    for (;;) {
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        if (Left.count() <= 0) return false;
        pollfd Readable{Descriptor, POLLIN, 0};
        const int Ready = poll(&Readable, 1, static_cast<int>(Left.count()));
        if (Ready > 0) return true;
        if (Ready < 0 && errno != EINTR) return false;
    }
}

bool HoldsWithin(std::chrono::milliseconds Bound, const std::function<bool()>& Condition) {
    const auto Deadline = std::chrono::steady_clock::now() + Bound;
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

pid_t StartedClientOnEngine0(const std::string& ErrorStream) {
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        const int Error = open(ErrorStream.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        dup2(Error, STDERR_FILENO);
        execl(Program.c_str(), Program.c_str(), "engine", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    return Child;
}

bool CatchesTermination(pid_t Child) {
    std::ifstream Status("/proc/" + std::to_string(Child) + "/status");
    std::string Line;
    while (std::getline(Status, Line))
        if (Line.rfind("SigCgt:", 0) == 0) return (std::stoull(Line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
    return false;
}
