#include "foundation/stopwatch.h"

#include "platform/clock.h"

std::uint64_t GetNanoseconds() { return ReadMonotonicNanoseconds(); }

std::uint64_t GetMicroseconds() { return static_cast<std::uint64_t>(double(GetNanoseconds()) / 1000.0 + 0.5); }

void CStopwatch::reset() {
    StartTick = 0;
    Elapsed = 0;
}

void CStopwatch::start() { StartTick = getResolutionTick(); }

std::uint64_t CStopwatch::stop() {
    if (isRunning()) {
        Elapsed = getElapsedTime();
        StartTick = 0;
    }
    return Elapsed;
}

std::uint64_t CStopwatch::getElapsedTime() const { return isRunning() ? getResolutionTick() - StartTick : Elapsed; }

std::uint64_t CStopwatch::getResolutionTick() const {
    return static_cast<std::uint64_t>(double(GetNanoseconds()) / (1e9 / static_cast<double>(Resolution)) + 0.5);
}

void TTimingStatistics::reset() {
    for (auto& Sample : Samples) Sample = 0;
    Count = Position = 0;
    Total = 0;
    Stopwatch.reset();
}

void TTimingStatistics::addSample() {
    if (!Stopwatch.isRunning()) return;
    const std::uint64_t Sample = Stopwatch.stop();
    Total = Total - Samples[Position] + Sample;
    Samples[Position] = Sample;
    Position = (Position + 1) % CAPACITY;
    if (Count < CAPACITY) ++Count;
    Stopwatch.reset();
}
