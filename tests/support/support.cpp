#include "tests/support/support.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/clock.h"
#include "platform/sleep.h"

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
