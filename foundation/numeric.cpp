/*
 * Clamps a value after ordering its bounds, and rounds clock nanoseconds to milliseconds:
 * 1,499,999 give 1, 1,500,000 give 2.
 */
#include "foundation/numeric.h"

#include "foundation/stopwatch.h"

void Clamp(int& Value, int Bound1, int Bound2) {
    const int Low = Bound1 < Bound2 ? Bound1 : Bound2;
    const int High = Bound1 < Bound2 ? Bound2 : Bound1;
    if (Value < Low) Value = Low;
    if (Value > High) Value = High;
}

std::uint64_t GetMonotonicMilliseconds() {
    return static_cast<std::uint64_t>(static_cast<double>(GetNanoseconds()) / 1000000.0 + 0.5);
}
