// The high-resolution clock of the program.
#pragma once
#include <cstdint>

// Nanoseconds of the monotonic clock; only differences between readings carry meaning.
std::uint64_t GetNanoseconds();
