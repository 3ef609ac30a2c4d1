// Small numeric helpers shared across the program.
#pragma once
#include <cstdint>

// Keeps Value within the two bounds, which may come in either order.
void Clamp(int& Value, int Bound1, int Bound2);

// Milliseconds of the high-resolution clock, rounded half up; only differences carry meaning.
std::uint64_t GetMonotonicMilliseconds();
