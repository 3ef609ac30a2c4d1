/*
 * Derives coarser units from one monotonic nanosecond clock, and builds on them a stopwatch and a
 * ring of frame times with a running total. A start tick of zero marks a stopped watch, so the
 * stopwatch methods all branch on that one field.
 */
#include "foundation/stopwatch.h"

#include "foundation/error.h"
#include "foundation/numeric.h"
#include "platform/clock.h"

namespace {
std::uint64_t RoundedDivision(std::uint64_t Nanoseconds, double Divisor) {
    // Adding a half before the cast truncates gives rounding: 1499 ns become 1 microsecond, 1500
    // ns become 2.
    return static_cast<std::uint64_t>(static_cast<double>(Nanoseconds) / Divisor + 0.5);
}
}  // namespace

std::uint64_t GetNanoseconds() { return ReadMonotonicNanoseconds(); }

std::uint64_t GetMicroseconds() { return RoundedDivision(GetNanoseconds(), 1000.0); }

std::uint64_t GetMonotonicSeconds() { return RoundedDivision(GetNanoseconds(), 1000000000.0); }

void CStopwatch::reset() {
    StartTick = 0;
    ElapsedTime = 0;
}

void CStopwatch::start() { StartTick = getResolutionTick(); }

std::uint64_t CStopwatch::stop() {
    if (isRunning()) {
        // The elapsed time must be taken before StartTick is cleared, since getElapsedTime would
        // otherwise return the old result.
        ElapsedTime = getElapsedTime();
        StartTick = 0;
    }
    return ElapsedTime;
}

std::uint64_t CStopwatch::getElapsedTime() {
    if (!isRunning()) return ElapsedTime;
    return getResolutionTick() - StartTick;
}

std::uint64_t CStopwatch::getResolutionTick() {
    switch (Resolution) {
        case RESOLUTION_SECONDS:
            return GetMonotonicSeconds();
        case RESOLUTION_MILLISECONDS:
            return GetMonotonicMilliseconds();
        case RESOLUTION_MICROSECONDS:
            return GetMicroseconds();
        case RESOLUTION_NANOSECONDS:
            return GetNanoseconds();
    }
    throw "getResolutionTick failed due to invalid EStopwatchResolution value";
}

std::unique_ptr<CStopwatch> CreateStopwatch(EStopwatchResolution Resolution) {
    if (Resolution != RESOLUTION_SECONDS && Resolution != RESOLUTION_MILLISECONDS &&
        Resolution != RESOLUTION_MICROSECONDS)
        return nullptr;
    return std::make_unique<CStopwatch>(Resolution);
}

TTimingStatistics::TTimingStatistics() { reset(); }

void TTimingStatistics::reset() {
    Samples.fill(0);
    Count = 0;
    Position = 0;
    Total = 0;
    Stopwatch->reset();
}

void TTimingStatistics::addSample() {
    // A stopped watch adds nothing, so the first call after a reset leaves the ring unchanged.
    if (!Stopwatch->isRunning()) return;
    const std::uint64_t Sample = Stopwatch->stop();
    // The slot about to be overwritten leaves the total first. Unused slots hold 0, so this also
    // works before the ring is full.
    Total = Total - Samples[Position] + Sample;
    Samples[Position] = Sample;
    Position = (Position + 1) % Capacity;
    if (Count < Capacity) Count += 1;
    Stopwatch->reset();
}

std::uint64_t TTimingStatistics::getSample(int Index) const try {
    // Index is a slot of the ring, not an age; slots not yet filled read as 0.
    CHECK(In(Index, 0, Capacity - 1), Index);
    return Samples[Index];
}
PASS_ON(Index)
