#include "tests/support/support.h"

#include <filesystem>
#include <unistd.h>

#include "platform/clock.h"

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

TDrivenClock::TDrivenClock(std::uint64_t StartNanoseconds) : Now(StartNanoseconds) {
    SetClockForTests([this] { return Now; });
}

TDrivenClock::~TDrivenClock() { SetClockForTests({}); }
