/*
 * Gives calendar seconds from the system clock unless a replacement source is set.
 */
#include "platform/wall_clock.h"

#include <time.h>

namespace {
// Made on the first call, so it exists even for callers during static initialisation.
std::function<std::int64_t()>& WallClockTestSource() {
    static std::function<std::int64_t()> Source;
    return Source;
}
}  // namespace

std::int64_t ReadWallClockSeconds() {
    if (WallClockTestSource()) return WallClockTestSource()();
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return static_cast<std::int64_t>(Now.tv_sec);
}

void SetWallClockForTests(std::function<std::int64_t()> Source) { WallClockTestSource() = std::move(Source); }
