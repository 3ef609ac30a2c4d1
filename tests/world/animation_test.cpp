#include "world/animation.h"

#include <cstdlib>
#include <optional>

#include "foundation/clock.h"
#include "tests/support/support.h"
#include "world/frame_time.h"

namespace {

std::vector<TPhaseDuration> Fixed(int Phases, std::uint32_t Duration) {
    return std::vector<TPhaseDuration>(Phases, {Duration, Duration});
}

// Holds a reference for the test's length, as an object type would.
TAnimationReference Make(std::uint32_t PhaseCount, int StartPhase, int LoopCount, int Type,
                         const std::vector<TPhaseDuration>& Durations) {
    return TAnimationReference(new TAnimation(PhaseCount, StartPhase, LoopCount, Type, Durations));
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { CurrentFrameTime = 0; }
    void TearDown() override { CurrentFrameTime = 0; }
};

}  // namespace

TEST(TNextFrameStrategy, SequencesOfPhases) {
    struct {
        const char* Name;
        int LoopCount;
        int PhaseCount;
        std::vector<int> Expected;  // the phases after phase 1
    } Cases[] = {
        {"ping-pong of 4", -1, 4, {2, 3, 4, 3, 2, 1, 2, 3}},   {"ping-pong of 2", -1, 2, {2, 1, 2, 1}},
        {"two loops of 4", 2, 4, {2, 3, 4, 1, 2, 3, 4, 4, 4}}, {"one loop of 3", 1, 3, {2, 3, 3}},
        {"endless loop of 2", 0, 2, {2, 1, 2, 1, 2}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<TNextFrameStrategy> Strategy;
        if (Case.LoopCount < 0) {
            Strategy = std::make_unique<TPingPongFrameStrategy>();
        } else {
            Strategy = std::make_unique<TLoopFrameStrategy>(Case.LoopCount);
        }
        std::vector<int> Phases;
        int Phase = 1;
        for (std::size_t i = 0; i < Case.Expected.size(); ++i)
            Phases.push_back(Phase = Strategy->getNextPhase(Case.PhaseCount, Phase));
        EXPECT_EQ(Phases, Case.Expected);
        // A clone carries on from the same state; a reset starts the turn again.
        auto Clone = Strategy->clone();
        Strategy->reset();
        EXPECT_EQ(Strategy->getNextPhase(Case.PhaseCount, 1), 2);
        if (Case.LoopCount > 0) {
            EXPECT_EQ(Clone->getNextPhase(Case.PhaseCount, Case.PhaseCount), Case.PhaseCount);
        }
    }
}

TEST_F(AnimationTest, FiniteLoopFinishesOnItsLastPhaseUntilReset) {
    auto Animation = Make(3, 1, 1, ANIMATION_ASYNCHRON, Fixed(3, 100));
    const int Expected[] = {2, 3, 3};
    for (int Step = 1; Step <= 3; ++Step) {
        Animation->update(Step * 100, 0);
        EXPECT_EQ(Animation->getPhase(), Expected[Step - 1]) << Step;
    }
    EXPECT_TRUE(Animation->isFinished());
    Animation->update(1000, 0);
    EXPECT_EQ(Animation->getPhase(), 3);
    Animation->reset();
    EXPECT_FALSE(Animation->isFinished());
    EXPECT_EQ(Animation->getPhase(), 1);
    // The reset keeps the time of the last update, so the next update counts from there.
    Animation->update(1100, 0);
    EXPECT_EQ(Animation->getPhase(), 2);
}

TEST_F(AnimationTest, AsynchronousUpdateTakesOvershootFromTheNextPhase) {
    auto Animation = Make(4, 1, 0, ANIMATION_ASYNCHRON, {{100, 100}, {80, 80}, {100, 100}, {100, 100}});
    Animation->update(30, 0);
    EXPECT_EQ(Animation->getPhase(), 1);
    EXPECT_EQ(Animation->getRemaining(), 70u);
    Animation->update(130, 0);
    EXPECT_EQ(Animation->getPhase(), 2);
    EXPECT_EQ(Animation->getRemaining(), 50u);  // 80 less the 30 by which phase 1 was overrun
    // An earlier or equal time changes nothing.
    Animation->update(130, 0);
    Animation->update(20, 0);
    EXPECT_EQ(Animation->getRemaining(), 50u);
    // Far behind: one phase per update.
    Animation->update(5000, 0);
    EXPECT_EQ(Animation->getPhase(), 3);
    EXPECT_EQ(Animation->getRemaining(), 0u);
}

// Drawn while the clock is watched, a running animation names the end of its phase; a finished one names nothing.
TEST_F(AnimationTest, AnUpdateNamesTheEndOfThePhaseUnlessFinished) {
    auto Animation = Make(2, 1, 1, ANIMATION_ASYNCHRON, Fixed(2, 100));
    BeginClockWatch();
    Animation->update(30, 0);
    EXPECT_EQ(EndClockWatch(), 100);
    BeginClockWatch();
    Animation->update(130, 0);
    EXPECT_EQ(EndClockWatch(), 200);
    Animation->update(200, 0);
    ASSERT_TRUE(Animation->isFinished());
    BeginClockWatch();
    Animation->update(300, 0);
    EXPECT_EQ(EndClockWatch(), INT64_MAX);
}

TEST_F(AnimationTest, SynchronousFollowsTheClock) {
    auto Animation = Make(4, 1, 0, ANIMATION_SYNCHRON, Fixed(4, 100));
    Animation->synchronize(1050);
    EXPECT_EQ(Animation->getPhase(), 3);
    EXPECT_EQ(Animation->getRemaining(), 50u);

    // A thousand milliseconds late: jumps to the clock's phase instead of stepping one on.
    auto Late = Make(4, 1, 0, ANIMATION_SYNCHRON, Fixed(4, 100));
    EXPECT_EQ(Late->getPhase(), 1);
    Late->update(1050, 0);
    EXPECT_EQ(Late->getPhase(), 3);
    EXPECT_EQ(Late->getRemaining(), 50u);

    // Instances created at different times agree.
    CurrentFrameTime = 730;
    auto Other = Make(4, 1, 0, ANIMATION_SYNCHRON, Fixed(4, 100));
    Other->update(1050, 0);
    EXPECT_EQ(Other->getPhase(), Late->getPhase());
}

TEST_F(AnimationTest, PhaseDurations) {
    auto Animation =
        Make(8, 1, 0, ANIMATION_ASYNCHRON, {{100, 100}, {100, 101}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_EQ(Animation->getPhaseDuration(1, 0), 100u);
    for (int Draw = 0; Draw < 20; ++Draw) EXPECT_EQ(Animation->getPhaseDuration(2, 0), 101u);
    // Walking: the step's length decides, clamped to 100 .. 550 ms.
    struct {
        int Step;
        std::uint32_t Expected;
    } Steps[] = {{50, 35}, {100, 35}, {325, 62}, {550, 90}, {1000, 90}};
    for (auto& Case : Steps) EXPECT_EQ(Animation->getPhaseDuration(1, Case.Step), Case.Expected) << Case.Step;
    EXPECT_FAILS_WITH(Animation->getPhaseDuration(9, 0),
                      "(Phase = 9) (m_PhaseCount = 8), reason:\nPhase > 0 && Phase <= m_PhaseCount");
    EXPECT_FAILS_WITH(Animation->getPhaseDuration(0, 0), "Phase > 0 && Phase <= m_PhaseCount");
}

TEST_F(AnimationTest, RandomDurationsStayInTheirRange) {
    auto Animation = Make(2, 1, 0, ANIMATION_ASYNCHRON, {{100, 110}, {5, 7}});
    for (int Draw = 0; Draw < 200; ++Draw) {
        const std::uint32_t Duration = Animation->getPhaseDuration(1, 0);
        ASSERT_TRUE(Duration >= 101 && Duration <= 110) << Duration;
        ASSERT_TRUE(In(Animation->getPhaseDuration(2, 0), 6u, 7u));
    }
}

// Starting, whether made, copied or reset, times the start phase with the very draw getPhaseDuration makes for it.
TEST_F(AnimationTest, StartingDrawsThePhaseDurationAsGetPhaseDurationDoes) {
    const std::vector<TPhaseDuration> Durations = {{1, 5}, {100, 110}, {7, 7}};
    std::srand(5);
    auto Made = Make(3, 2, 0, ANIMATION_ASYNCHRON, Durations);
    const std::uint32_t MadeRemaining = Made->getRemaining();
    std::srand(9);
    TAnimationReference Copy(new TAnimation(*Made));
    const std::uint32_t CopyRemaining = Copy->getRemaining();
    std::srand(3);
    Made->reset();
    const std::uint32_t ResetRemaining = Made->getRemaining();
    for (auto [Seed, Remaining] : {std::pair{5u, MadeRemaining}, {9u, CopyRemaining}, {3u, ResetRemaining}}) {
        std::srand(Seed);
        EXPECT_EQ(Made->getPhaseDuration(2, 0), Remaining) << Seed;
    }
}

// Animations made while a TAnimationDraws lives, one inside another too, draw what std::rand would have given them,
// and std::rand goes on from where they ended.
TEST_F(AnimationTest, DrawsWithoutTheLockAreTheStandardGeneratorsOwn) {
    const std::vector<TPhaseDuration> Durations = {{1, 1000}, {5, 6}, {0, 30000}, {7, 7}, {100, 200}};
    const auto Drawn = [&](bool Unlocked) {
        std::srand(21);
        std::vector<std::int64_t> Seen;
        {
            std::optional<TAnimationDraws> Draws;
            if (Unlocked) Draws.emplace();
            for (int Made = 0; Made < 40; ++Made) {
                std::optional<TAnimationDraws> Inner;
                if (Unlocked && Made == 20) Inner.emplace();
                auto Animation = Make(5, 0, 0, Made % 3 == 0 ? ANIMATION_SYNCHRON : ANIMATION_ASYNCHRON, Durations);
                Seen.insert(Seen.end(), {Animation->getPhase(), Animation->getRemaining()});
            }
        }
        Seen.push_back(std::rand());
        return Seen;
    };
    EXPECT_EQ(Drawn(true), Drawn(false));
}

TEST_F(AnimationTest, SetPhaseFromAMessageByte) {
    auto Animation = Make(4, 3, 0, ANIMATION_ASYNCHRON, Fixed(4, 100));
    struct {
        int Byte;
        int Expected;
    } Cases[] = {{255, 1}, {2, 2}, {0, 3}, {5, 3}, {4, 4}};
    for (auto& Case : Cases) {
        Animation->setPhase(Case.Byte);
        EXPECT_EQ(Animation->getPhase(), Case.Expected) << Case.Byte;
        EXPECT_EQ(Animation->getRemaining(), 100u);
    }
    Animation->setPhase(254);
    EXPECT_TRUE(In(Animation->getPhase(), 1, 4));

    auto Random = Make(4, 0, 0, ANIMATION_ASYNCHRON, Fixed(4, 100));
    for (int Try = 0; Try < 20; ++Try) {
        Random->setPhase(0);
        ASSERT_TRUE(In(Random->getPhase(), 1, 4));
    }

    // The clock decides for a synchronous animation, whatever the byte says.
    auto Synchronous = Make(4, 1, 0, ANIMATION_SYNCHRON, Fixed(4, 100));
    CurrentFrameTime = 250;
    Synchronous->setPhase(1);
    EXPECT_EQ(Synchronous->getPhase(), 3);
}

TEST_F(AnimationTest, ConstructionChecksItsArguments) {
    EXPECT_FAILS_WITH(Make(3, 1, 0, ANIMATION_ASYNCHRON, Fixed(2, 100)),
                      "(FrameDurations.size() = 2) (PhaseCount = 3), reason:\nFrameDurations.size() == PhaseCount");
    EXPECT_FAILS_WITH(Make(3, 4, 0, ANIMATION_ASYNCHRON, Fixed(3, 100)),
                      "(StartPhase = 4) (PhaseCount = 3), reason:\nIn(StartPhase, 0, PhaseCount)");
    EXPECT_FAILS_WITH(Make(3, -1, 0, ANIMATION_ASYNCHRON, Fixed(3, 100)), "In(StartPhase, 0, PhaseCount)");
}

// A phase whose shortest duration exceeds its longest is refused when the animation is made, not first when it
// is drawn.
TEST_F(AnimationTest, RefusesInvertedDurationRangeAtOnce) {
    EXPECT_FAILS_WITH(Make(2, 1, 0, ANIMATION_ASYNCHRON, {{100, 100}, {200, 150}}),
                      "(PhaseDuration.first = 200) (PhaseDuration.second = 150), reason:\n"
                      "PhaseDuration.first <= PhaseDuration.second");
}

TEST_F(AnimationTest, SynchronousWithoutTimeOrWithHugeTimesDoesNotDivideByZero) {
    auto Zero = Make(3, 1, 0, ANIMATION_SYNCHRON, Fixed(3, 0));
    EXPECT_EQ(Zero->getPhase(), 1);
    for (int Now = 1; Now < 5; ++Now) Zero->update(Now, 0);
    Zero->synchronize(77);
    EXPECT_TRUE(In(Zero->getPhase(), 1, 3));

    // The sum of these durations is 2^32, which would wrap to 0 in 32 bits.
    auto Huge = Make(2, 1, 0, ANIMATION_SYNCHRON, Fixed(2, 0x80000000u));
    Huge->synchronize(5);
    EXPECT_EQ(Huge->getPhase(), 1);
    EXPECT_EQ(Huge->getRemaining(), 0x80000000u - 5);
}

TEST_F(AnimationTest, CopyStartsAfreshWithTheSameRules) {
    auto Source = Make(3, 2, 1, ANIMATION_ASYNCHRON, Fixed(3, 100));
    Source->update(100, 0);
    ASSERT_EQ(Source->getPhase(), 3);
    CurrentFrameTime = 100;
    TAnimationReference Copy(new TAnimation(*Source));
    EXPECT_EQ(Copy->getPhase(), 2);
    EXPECT_EQ(Copy->getRefCount(), 1);
    Copy->update(200, 0);
    EXPECT_EQ(Copy->getPhase(), 3);
}

TEST_F(AnimationTest, ReleasingReferences) {
    auto Synchronous = Make(4, 1, 0, ANIMATION_SYNCHRON, Fixed(4, 100));
    {
        TAnimationReference Second = Synchronous;
        EXPECT_EQ(Synchronous->getRefCount(), 2);
        Second->update(150, 0);
        ASSERT_EQ(Synchronous->getPhase(), 2);
        CurrentFrameTime = 320;
    }
    // Only the first reference is left: synchronised again with the frame's clock.
    EXPECT_EQ(Synchronous->getRefCount(), 1);
    EXPECT_EQ(Synchronous->getPhase(), 4);

    auto Asynchronous = Make(4, 1, 0, ANIMATION_ASYNCHRON, Fixed(4, 100));
    {
        TAnimationReference Second = Asynchronous;
        Second->update(CurrentFrameTime + 150, 0);
    }
    EXPECT_EQ(Asynchronous->getRefCount(), 1);
    EXPECT_EQ(Asynchronous->getPhase(), 2);
}
