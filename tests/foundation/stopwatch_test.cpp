/*
 * Checks the clock readings, the stopwatch built on them, its factory and the ring of frame
 * timings. A TDrivenClock supplies the time in the tests that measure, so durations are exact and
 * nothing waits. Elapsed time flows from the clock through CStopwatch into TTimingStatistics,
 * which takes a sample only from a running stopwatch.
 */
#include "foundation/stopwatch.h"

#include "tests/support/support.h"

// Seconds must be rounded from the nanoseconds and not from the rounded microseconds: 499,999,999
// ns is 500,000 microseconds, which would round up to 1 second, but the right answer is 0.
TEST(GetMicroseconds, DerivedReadingsRoundHalfUp) {
    struct {
        std::uint64_t Nanoseconds, Microseconds, Seconds;
    } Cases[] = {
        {1499, 1, 0}, {1500, 2, 0}, {0, 0, 0}, {499999999, 500000, 0}, {500000000, 500000, 1}, {2400000000, 2400000, 2},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Nanoseconds);
        TDrivenClock Clock(Case.Nanoseconds);
        EXPECT_EQ(GetNanoseconds(), Case.Nanoseconds);
        EXPECT_EQ(GetMicroseconds(), Case.Microseconds);
        EXPECT_EQ(GetMonotonicSeconds(), Case.Seconds);
    }
}

TEST(CStopwatch, MeasuresInItsResolutionAndKeepsTheResult) {
    struct {
        EStopwatchResolution Resolution;
        std::uint64_t Expected;
    } Cases[] = {
        {RESOLUTION_SECONDS, 3},
        {RESOLUTION_MILLISECONDS, 2500},
        {RESOLUTION_MICROSECONDS, 2500000},
        {RESOLUTION_NANOSECONDS, 2500000000},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Resolution);
        // Starting at 10 seconds instead of 0 shows that results are differences between two
        // readings and not the reading itself.
        TDrivenClock Clock(10000000000);
        CStopwatch Stopwatch(Case.Resolution);
        EXPECT_FALSE(Stopwatch.isRunning());
        EXPECT_EQ(Stopwatch.getElapsedTime(), 0u);
        EXPECT_EQ(Stopwatch.stop(), 0u);
        EXPECT_EQ(Stopwatch.getResolution(), Case.Resolution);

        Stopwatch.start();
        EXPECT_TRUE(Stopwatch.isRunning());
        Clock.advanceMilliseconds(2500);
        EXPECT_EQ(Stopwatch.getElapsedTime(), Case.Expected);
        EXPECT_EQ(Stopwatch.stop(), Case.Expected);
        EXPECT_FALSE(Stopwatch.isRunning());
        // Time that passes after the stop must not count, and a second stop returns the kept
        // result instead of measuring again.
        Clock.advanceMilliseconds(1000);
        EXPECT_EQ(Stopwatch.getElapsedTime(), Case.Expected);
        EXPECT_EQ(Stopwatch.stop(), Case.Expected);

        Stopwatch.reset();
        EXPECT_EQ(Stopwatch.getElapsedTime(), 0u);
    }
}

TEST(CStopwatch, StartingAgainRestarts) {
    TDrivenClock Clock;
    CStopwatch Stopwatch(RESOLUTION_MILLISECONDS);
    Stopwatch.start();
    Clock.advanceMilliseconds(40);
    // Starting a running stopwatch drops the 40 ms gathered so far, so the result is 15 and not
    // 55.
    Stopwatch.start();
    Clock.advanceMilliseconds(15);
    EXPECT_EQ(Stopwatch.stop(), 15u);
}

TEST(CStopwatch, InvalidResolutionThrowsPlainText) {
    // The constructor accepts the bad value; the error appears only when the tick is asked for.
    // What is thrown is a bare const char*, which a handler for std::exception would not catch.
    CStopwatch Stopwatch(static_cast<EStopwatchResolution>(60));
    try {
        Stopwatch.getResolutionTick();
        FAIL() << "nothing was thrown";
    } catch (const char* Text) {
        EXPECT_STREQ(Text, "getResolutionTick failed due to invalid EStopwatchResolution value");
    }
}

TEST(CreateStopwatch, MakesOnlyCoarseResolutions) {
    for (auto Resolution : {RESOLUTION_SECONDS, RESOLUTION_MILLISECONDS, RESOLUTION_MICROSECONDS}) {
        SCOPED_TRACE(Resolution);
        auto Stopwatch = CreateStopwatch(Resolution);
        ASSERT_NE(Stopwatch, nullptr);
        EXPECT_EQ(Stopwatch->getResolution(), Resolution);
        EXPECT_FALSE(Stopwatch->isRunning());
    }
    // CStopwatch itself can measure in nanoseconds, but the factory answers with null, so its
    // callers have to check the pointer.
    EXPECT_EQ(CreateStopwatch(RESOLUTION_NANOSECONDS), nullptr);
    EXPECT_EQ(CreateStopwatch(static_cast<EStopwatchResolution>(60)), nullptr);
}

namespace {
// One frame of the drawing loop: the sample, then the start of the next frame's measurement.
void Frame(TTimingStatistics& Statistics, TDrivenClock& Clock, std::uint64_t Microseconds) {
    // The sample must precede the restart, which would discard the time of the frame before. Each
    // call thus records the duration passed to the previous call.
    Statistics.addSample();
    Statistics.getStopwatch().start();
    Clock.advanceNanoseconds(Microseconds * 1000);
}
}  // namespace

TEST(TTimingStatistics, RingOverwritesOldestSample) {
    TDrivenClock Clock;
    TTimingStatistics Statistics;
    // Without a running stopwatch nothing is added.
    Statistics.addSample();
    EXPECT_EQ(Statistics.getCount(), 0);

    Frame(Statistics, Clock, 1000);
    EXPECT_EQ(Statistics.getCount(), 0);
    for (int i = 1; i < TTimingStatistics::CAPACITY; ++i) Frame(Statistics, Clock, 1000 + i);
    // The loop leaves its last frame of 1199 microseconds unsampled; this call adds it as the
    // 200th sample and the position wraps to 0.
    Statistics.addSample();
    EXPECT_EQ(Statistics.getCount(), 200);
    EXPECT_EQ(Statistics.getPosition(), 0);
    EXPECT_EQ(Statistics.getSample(0), 1000u);
    EXPECT_EQ(Statistics.getSample(199), 1199u);
    // The samples 1000 to 1199 add up to 200,000 + 19,900 = 219,900.
    const std::uint64_t Total = 200 * 1000 + 199 * 200 / 2;
    EXPECT_EQ(Statistics.getTotal(), Total);
    EXPECT_FALSE(Statistics.getStopwatch().isRunning());

    // Taking a sample stopped the stopwatch, so it has to be started again by hand.
    Statistics.getStopwatch().start();
    Clock.advanceNanoseconds(5000 * 1000);
    Statistics.addSample();
    EXPECT_EQ(Statistics.getCount(), 200);
    EXPECT_EQ(Statistics.getPosition(), 1);
    EXPECT_EQ(Statistics.getSample(0), 5000u);
    // The overwritten sample of 1000 leaves the total as 5000 enters: 223,900.
    EXPECT_EQ(Statistics.getTotal(), Total - 1000 + 5000);

    Statistics.reset();
    EXPECT_EQ(Statistics.getCount(), 0);
    EXPECT_EQ(Statistics.getPosition(), 0);
    EXPECT_EQ(Statistics.getTotal(), 0u);
    EXPECT_EQ(Statistics.getSample(0), 0u);
    // The bound is the capacity and not the count: after the reset index 0 still reads as 0, while
    // 200 is refused.
    EXPECT_FAILS_WITH(Statistics.getSample(200), "(Index = 200)");
}
