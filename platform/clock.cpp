/*
 * Reads the monotonic clock unless a test source is set, which then answers instead.
 */
#include "platform/clock.h"

#include <time.h>

namespace {
// Built on first use, so it is ready however early the clock is read.
std::function<std::uint64_t()>& TestSource() {
    static std::function<std::uint64_t()> Source;
    return Source;
}
}  // namespace

std::uint64_t ReadMonotonicNanoseconds() {
    if (TestSource()) return TestSource()();
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<std::uint64_t>(Now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(Now.tv_nsec);
}

void SetClockForTests(std::function<std::uint64_t()> Source) { TestSource() = std::move(Source); }
