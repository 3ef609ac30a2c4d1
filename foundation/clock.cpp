#include "foundation/clock.h"

#include "foundation/error.h"
#include "foundation/numeric.h"

namespace {
// Taken during static initialisation, before any window exists.
const std::uint64_t StartTime = GetMonotonicMilliseconds();
}  // namespace

std::int64_t GetMilliseconds() try {
    const auto Difference = static_cast<std::int64_t>(GetMonotonicMilliseconds() - StartTime);
    if (Difference < 0) THROW_ERROR("Olvek was running too long", "");
    return Difference;
}
PASS_ON()
