// The high-resolution clock of the program, stopwatches on it and the ring of recent frame times.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

// Nanoseconds of the monotonic clock; only differences between readings carry meaning.
std::uint64_t GetNanoseconds();
// The same clock in microseconds and in whole seconds, rounded half up.
std::uint64_t GetMicroseconds();
std::uint64_t GetMonotonicSeconds();

// Ticks per second.
enum EStopwatchResolution : std::uint32_t {
    RESOLUTION_SECONDS = 1,
    RESOLUTION_MILLISECONDS = 1000,
    RESOLUTION_MICROSECONDS = 1000000,
    RESOLUTION_NANOSECONDS = 1000000000,
};

class TStopwatchBase {
public:
    virtual ~TStopwatchBase() = default;
    virtual void reset() = 0;
    virtual void start() = 0;
    virtual std::uint64_t stop() = 0;
    virtual std::uint64_t getElapsedTime() = 0;
    virtual bool isRunning() = 0;
    virtual EStopwatchResolution getResolution() = 0;
    virtual std::uint64_t getResolutionTick() = 0;
};

// Stopped after construction and after reset; stop keeps the result until the next start.
class CStopwatch : public TStopwatchBase {
public:
    explicit CStopwatch(EStopwatchResolution Resolution) : Resolution(Resolution) {}
    void reset() override;
    // Starting a running stopwatch restarts it.
    void start() override;
    std::uint64_t stop() override;
    std::uint64_t getElapsedTime() override;
    bool isRunning() override { return StartTick != 0; }
    EStopwatchResolution getResolution() override { return Resolution; }
    // The clock in the stopwatch's unit; an invalid resolution throws a plain text.
    std::uint64_t getResolutionTick() override;

private:
    std::uint64_t StartTick = 0;  // 0 while stopped
    EStopwatchResolution Resolution;
    std::uint64_t ElapsedTime = 0;
};

// Null for any resolution but seconds, milliseconds and microseconds.
std::unique_ptr<CStopwatch> CreateStopwatch(EStopwatchResolution Resolution);

// The last frame times of a graphics engine, in microseconds. The frame loop calls addSample and then starts
// the stopwatch, so each sample spans the starts of two drawn frames.
class TTimingStatistics {
public:
    static constexpr int CAPACITY = 200;

    TTimingStatistics();
    void reset();
    void addSample();

    CStopwatch& getStopwatch() { return *Stopwatch; }
    int getCount() const { return Count; }
    int getPosition() const { return Position; }
    std::uint64_t getTotal() const { return Total; }
    std::uint64_t getSample(int Index) const;

private:
    std::array<std::uint64_t, CAPACITY> Samples{};
    std::unique_ptr<CStopwatch> Stopwatch = CreateStopwatch(RESOLUTION_MICROSECONDS);
    int Capacity = CAPACITY;
    int Count = 0;
    int Position = 0;
    std::uint64_t Total = 0;
};
