// The high-resolution clock of the program and the stopwatch and frame-time ring built on it.
#pragma once
#include <cstdint>

// Nanoseconds of the monotonic clock; only differences between readings carry meaning.
std::uint64_t GetNanoseconds();

// GetNanoseconds in microseconds, rounded to nearest.
std::uint64_t GetMicroseconds();

enum EStopwatchResolution : std::uint32_t {
    RESOLUTION_SECONDS = 1,
    RESOLUTION_MILLISECONDS = 1000,
    RESOLUTION_MICROSECONDS = 1000000,
    RESOLUTION_NANOSECONDS = 1000000000,
};

class CStopwatch {
public:
    explicit CStopwatch(EStopwatchResolution Resolution) : Resolution(Resolution) {}
    void reset();
    void start();
    std::uint64_t stop();
    std::uint64_t getElapsedTime() const;
    bool isRunning() const { return StartTick != 0; }
    EStopwatchResolution getResolution() const { return Resolution; }
    std::uint64_t getResolutionTick() const;

private:
    std::uint64_t StartTick = 0;
    EStopwatchResolution Resolution;
    std::uint64_t Elapsed = 0;
};

// The last 200 frame times in microseconds.
class TTimingStatistics {
public:
    static constexpr int CAPACITY = 200;
    void reset();
    void addSample();
    CStopwatch& getStopwatch() { return Stopwatch; }
    int getCount() const { return Count; }

private:
    std::uint64_t Samples[CAPACITY] = {};
    CStopwatch Stopwatch{RESOLUTION_MICROSECONDS};
    int Count = 0;
    int Position = 0;
    std::uint64_t Total = 0;
};
