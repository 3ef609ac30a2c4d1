// The platform's monotonic clock in nanoseconds, with a seam through which tests drive time.
#pragma once
#include <cstdint>
#include <functional>

// Nanoseconds of CLOCK_MONOTONIC, or of the test source when one is set.
std::uint64_t ReadMonotonicNanoseconds();

// Replaces the clock's source; an empty function restores the real clock.
void SetClockForTests(std::function<std::uint64_t()> Source);
