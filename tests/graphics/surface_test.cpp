/*
 * Checks the DirectX surface and some free functions beside it: clipping, frame pacing,
 * recolouring, the choice of a display mode and the life of the shared engine object. The pacing
 * tests control both time and sleep: a driven clock is moved by the test, and a requested sleep is
 * noted in a list without moving that clock. A test must therefore add the slept time itself
 * before the next frame.
 */
#include "graphics/surface.h"

#include <iterator>
#include <vector>

#include "foundation/stopwatch.h"
#include "graphics/dx/surface_dx.h"
#include "platform/clock.h"
#include "platform/sleep.h"
#include "tests/support/support.h"

// A TRect is a corner and a size, a TEdgeRect four edges, so clip {0, 20, 30, 20} ends at 30 and
// 40. A source edge moves by as many pixels as its destination edge, unscaled: in the third case
// the right edge goes from 200 to 100, and the source's from 140 to 40, past its own left edge.
// Without an overlap both rectangles stay as they were.
TEST(CSurface, ClipRectangleMovesSourceEdgesWithDestination) {
    struct {
        TEdgeRect Dest;
        TRect Clip;
        bool Meets;
        TEdgeRect ExpectedDest, ExpectedSource;
    } Cases[] = {
        {{10, 10, 50, 50}, {20, 0, 100, 100}, true, {20, 10, 50, 50}, {110, 100, 140, 140}},
        {{10, 10, 50, 50}, {0, 20, 30, 20}, true, {10, 20, 30, 40}, {100, 110, 120, 130}},
        {{-5, -5, 200, 200}, {0, 0, 100, 100}, true, {0, 0, 100, 100}, {105, 105, 40, 40}},
        {{120, 10, 150, 50}, {20, 0, 100, 100}, false, {120, 10, 150, 50}, {100, 100, 140, 140}},
        {{0, 10, 20, 50}, {20, 0, 100, 100}, false, {0, 10, 20, 50}, {100, 100, 140, 140}},  // only touches
    };
    CSurfaceDX Engine;
    int Index = 0;
    for (auto& Case : Cases) {
        SCOPED_TRACE(Index++);
        TEdgeRect Dest = Case.Dest;
        TEdgeRect Source{100, 100, 140, 140};
        EXPECT_EQ(Engine.clipRectangle(Case.Clip, &Dest, &Source), Case.Meets);
        EXPECT_EQ(Dest, Case.ExpectedDest);
        EXPECT_EQ(Source, Case.ExpectedSource);
    }
}

// Limits under 10, negative ones too, become 10; those over 200 become 65535. The interval is in
// milliseconds, so a limit of 10 gives 100.
TEST(CSurface, FrameRateLimitIsBoundedAndResetsStatistics) {
    struct {
        int Limit, Expected;
    } Cases[] = {{9, 10}, {10, 10}, {200, 200}, {201, 65535}, {100000, 65535}, {-3, 10}};
    CSurfaceDX Engine;
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Limit);
        // Started first, so that finding it stopped below proves the reset.
        Engine.FrameStatistics->getStopwatch().start();
        Engine.setFrameRateLimit(Case.Limit);
        EXPECT_EQ(Engine.FrameRateLimit, Case.Expected);
        EXPECT_DOUBLE_EQ(Engine.FrameInterval, 1000.0 / Case.Expected);
        EXPECT_FALSE(Engine.FrameStatistics->getStopwatch().isRunning());
    }
}

class FramePacing : public ::testing::Test {
protected:
    FramePacing() {
        SetSleepForTests([this](int Milliseconds) { Sleeps.push_back(Milliseconds); });
        Engine.initFrameTiming();
        Engine.setFrameRateLimit(10);
    }
    // The stub holds this, so it must be taken out before Sleeps is destroyed.
    ~FramePacing() override { SetSleepForTests({}); }
    double nowMicroseconds() const { return double(Clock.nanoseconds() / 1000); }

    TDrivenClock Clock{ReadMonotonicNanoseconds() / 1000 * 1000};  // whole microseconds
    std::vector<int> Sleeps;
    CSurfaceDX Engine;
};

TEST_F(FramePacing, FirstFrameIsShownAtOnceEarlyFrameSleepsLateFrameRestartsSchedule) {
    Clock.advanceMilliseconds(50);  // the start took less than an interval
    Engine.waitForNextFrame();
    EXPECT_TRUE(Sleeps.empty());

    // The frame shown at 50 ms began the schedule: the next is due at 150 ms, and at 100 ms there
    // are 50 left.
    Clock.advanceMilliseconds(50);
    Engine.waitForNextFrame();
    EXPECT_EQ(Sleeps, std::vector<int>{50});

    // 50 makes up for the sleep that was only noted, 100 is the interval and 30 the delay.
    Clock.advanceMilliseconds(50 + 100 + 30);  // the next one is 30 ms late
    Sleeps.clear();
    Engine.waitForNextFrame();
    EXPECT_TRUE(Sleeps.empty());
    EXPECT_DOUBLE_EQ(Engine.NextFrameTime, nowMicroseconds() - 1);

    // Of the interval 99999 microseconds remain, cut to 99 whole milliseconds.
    Engine.waitForNextFrame();  // no catch-up: a full interval again
    EXPECT_EQ(Sleeps, std::vector<int>{99});

    Sleeps.clear();  // an engine started again shows its first frame at once too
    Engine.initFrameTiming();
    Engine.setFrameRateLimit(10);
    Clock.advanceMilliseconds(1);
    Engine.waitForNextFrame();
    EXPECT_TRUE(Sleeps.empty());
}

TEST_F(FramePacing, NoLimitNeverSleepsAndPartialMillisecondSleepsZero) {
    // Becomes 65535, an interval of about 0.015 ms, so a frame 1 ms later is already overdue.
    Engine.setFrameRateLimit(1000);
    for (int Frame = 0; Frame < 5; ++Frame) {
        Clock.advanceMilliseconds(1);
        Engine.waitForNextFrame();
    }
    EXPECT_TRUE(Sleeps.empty());

    Engine.setFrameRateLimit(10);
    // The wait adds the interval of 100000 microseconds to this, which leaves 600; cut to whole
    // milliseconds that is 0, and the sleep is still requested.
    Engine.NextFrameTime = nowMicroseconds() - 100000 + 600;  // 0.6 ms ahead after the step
    Engine.waitForNextFrame();
    EXPECT_EQ(Sleeps, std::vector<int>{0});
}

TEST_F(FramePacing, FrameRateIsMeasuredOnlyAfterMoreThanOneSecond) {
    Engine.setFrameRateLimit(1000);
    // Far beyond any earlier test's clock, since the measurement is shared by all engine objects.
    Clock.setNanoseconds(5000000000000000ull);
    Engine.waitForNextFrame();
    // Long enough to force a measurement here, so the count below starts at a known time.
    Clock.advanceMilliseconds(1001);
    Engine.waitForNextFrame();
    for (int Frame = 0; Frame < 19; ++Frame) {
        Clock.advanceMilliseconds(50);
        Engine.waitForNextFrame();
    }
    const double Before = Engine.FramesPerSecond;
    Clock.advanceMilliseconds(50);  // exactly one second since the last measurement: not yet
    Engine.waitForNextFrame();
    EXPECT_DOUBLE_EQ(Engine.FramesPerSecond, Before);
    Clock.advanceMilliseconds(1);
    Engine.waitForNextFrame();
    // The 19 frames, the one at exactly 1000 ms and this one make 21 in 1001 ms, about 20.98 a
    // second.
    EXPECT_NEAR(Engine.FramesPerSecond, 21 * 1000000.0 / 1001000.0, 1e-9);
}

// The 99 fits 100 * 255 / 256 cut down. Key equals Colors[1] and comes back unchanged without a
// mask, where colour 0 would have turned it black.
TEST(ColorizePixel, RecoloursByMaskOrByKeyColour) {
    const TColor Colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const std::uint8_t Grey[3] = {100, 100, 100};
    const std::uint8_t Key[3] = {0, 255, 0};
    struct {
        const char* Name;
        const std::uint8_t* Pixel;
        std::vector<std::uint8_t> Mask;
        TColor Expected;
    } Cases[] = {
        {"yellow mask takes colour 0", Grey, {255, 255, 0}, {99, 0, 0}},
        {"red mask takes colour 1", Grey, {255, 0, 0}, {0, 99, 0}},
        {"green mask takes colour 2", Grey, {0, 255, 0}, {0, 0, 99}},
        {"blue mask takes colour 3", Grey, {0, 0, 255}, {99, 99, 99}},
        {"other mask keeps pixel", Grey, {255, 0, 255}, {100, 100, 100}},
        {"no mask recolours with colour 0", Grey, {}, {99, 0, 0}},
        {"no mask keeps colour 1", Key, {}, {0, 255, 0}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(ColorizePixel(Case.Pixel, Case.Mask.empty() ? nullptr : Case.Mask.data(), Colors), Case.Expected);
    }
}

// The result points into the list, so addresses are compared. 1024 x 768 is 224 and 168 away from
// 800 x 600 but 256 and 256 from 1280 x 1024, hence entry 0.
TEST(NearestDisplayMode, SizeFirstThenDepthThenRefreshRate) {
    const TDisplayMode Listed[] = {
        {800, 600, 32, 60}, {1280, 1024, 16, 60}, {1280, 1024, 32, 60}, {1280, 1024, 32, 75}, {1920, 1080, 32, 60},
    };
    struct {
        const char* Name;
        TDisplayMode Wanted;
        int Expected;
    } Cases[] = {
        {"listed as asked", {1280, 1024, 32, 75}, 3},
        {"any rate takes the first", {1280, 1024, 32, 0}, 2},
        {"nearest rate", {1280, 1024, 32, 70}, 3},
        {"the depth before the rate", {1280, 1024, 16, 75}, 1},
        {"larger than the screen", {2560, 1440, 32, 0}, 4},
        {"between two sizes", {1024, 768, 32, 0}, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(NearestDisplayMode(Listed, int(std::size(Listed)), Case.Wanted), &Listed[Case.Expected]);
    }
    EXPECT_EQ(NearestDisplayMode(nullptr, 0, Listed[0]), nullptr);
}

class CurrentEngine : public ::testing::Test {
protected:
    ~CurrentEngine() override {
        SurfaceExitInstance();
        curEngine = ENGINE_DIRECTX5;
    }
};

TEST_F(CurrentEngine, IsCreatedOnceAndKeptWhateverTheNumber) {
    CSurface* First = GetCurrentSurface();
    ASSERT_NE(dynamic_cast<CSurfaceDX*>(First), nullptr);
    // The number matters when a surface has to be made, not while one exists.
    curEngine = 7;
    EXPECT_EQ(GetCurrentSurface(), First);
    SurfaceExitInstance();
    EXPECT_THAT(FailureMessage([] { GetCurrentSurface(); }),
                ::testing::AllOf(::testing::HasSubstr("(curEngine = 7)"), ::testing::HasSubstr("curSurface != NULL")));
    curEngine = ENGINE_DIRECTX5;
    EXPECT_NE(GetCurrentSurface(), nullptr);
}
