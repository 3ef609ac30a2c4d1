#include "foundation/stopwatch.h"

#include "platform/clock.h"

std::uint64_t GetNanoseconds() { return ReadMonotonicNanoseconds(); }
