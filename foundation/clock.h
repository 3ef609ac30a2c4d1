// The millisecond clock since program start that every timer of the program is measured in.
#pragma once
#include <cstdint>

// Milliseconds since program start. 64 bits wide, so a long run never runs out of range; a reading before the
// start (a clock that ran backwards) fails with "Olvek was running too long".
std::int64_t GetMilliseconds();
