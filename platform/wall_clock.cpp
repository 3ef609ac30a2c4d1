#include "platform/wall_clock.h"

#include <time.h>

namespace {
std::function<std::int64_t()>& TestSource() {
    static std::function<std::int64_t()> Source;
    return Source;
}
}  // namespace

std::int64_t ReadWallClockSeconds() {
    if (TestSource()) return TestSource()();
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return static_cast<std::int64_t>(Now.tv_sec);
}

void SetWallClockForTests(std::function<std::int64_t()> Source) { TestSource() = std::move(Source); }
