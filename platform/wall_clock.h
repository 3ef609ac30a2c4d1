// The calendar clock in whole seconds since 1970, with a seam through which tests set the time.
#pragma once
#include <cstdint>
#include <functional>

// Seconds of CLOCK_REALTIME, or of the test source when one is set.
std::int64_t ReadWallClockSeconds();

// Replaces the clock's source; an empty function restores the real clock.
void SetWallClockForTests(std::function<std::int64_t()> Source);
