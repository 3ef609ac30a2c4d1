#include "foundation/clock.h"

#include <algorithm>
#include <cstdint>

#include "foundation/error.h"
#include "foundation/numeric.h"

namespace {
// Taken during static initialisation, before any window exists.
const std::uint64_t StartTime = GetMonotonicMilliseconds();

bool Watching = false;
std::int64_t WatchStart = 0;
std::int64_t NextPictureChange = INT64_MAX;
}  // namespace

std::int64_t GetMilliseconds() {
    const std::int64_t Now = GetPictureMilliseconds();
    if (Watching) NextPictureChange = std::min(NextPictureChange, WatchStart);
    return Now;
}

void BeginClockWatch() {
    WatchStart = GetPictureMilliseconds();
    NextPictureChange = INT64_MAX;
    Watching = true;
}

std::int64_t EndClockWatch() {
    Watching = false;
    return NextPictureChange;
}

void NotePictureChangeAt(std::int64_t Time) {
    if (Watching) NextPictureChange = std::min(NextPictureChange, Time);
}

std::int64_t GetPictureMilliseconds() try {
    const auto Difference = static_cast<std::int64_t>(GetMonotonicMilliseconds() - StartTime);
    if (Difference < 0) THROW_ERROR("Olvek was running too long", "");
    return Difference;
}
PASS_ON()
