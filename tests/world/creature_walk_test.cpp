/*
 * Drives the walk code with a hand-set clock and checks step speed, timing, drawing offsets, the
 * player's pre-walks and automatic path walking. A test moves the clock, calls UpdateCreatures or
 * a walk function, then reads the creature record and the global walk state: the step queue with
 * its index, the pending pre-walk, the stored destination and the stop request. The tests on the
 * player build the floor first, and StopPlayerWalk clears the walk state where a case needs a
 * fresh start. Expected times are milliseconds from the clock's reading in SetUp.
 */
#include "world/creature_walk.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "tests/world/automap_fixture.h"

namespace {
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INFINITE = std::numeric_limits<double>::infinity();

class TCreatureWalkTest : public TAutomapTest {
protected:
    void SetUp() override {
        TAutomapTest::SetUp();
        // With Speed 1 the factor is StepSpeedC: 200, so a step onto a floor tile (speed 100) takes 500 ms.
        StepSpeedA = 0, StepSpeedB = 0, StepSpeedC = 200, StepBeat = 50;
        ClearRecordedHooks();
        Start = static_cast<int>(GetMilliseconds());
    }

    void TearDown() override {
        ClearRecordedHooks();
        TAutomapTest::TearDown();
    }

    void at(int Milliseconds) { Clock.setNanoseconds(StartNanoseconds + Milliseconds * 1000000ull); }

    static void Queue(const std::vector<int>& Steps) {
        for (int i = 0; i < static_cast<int>(Steps.size()); ++i) PlayerSteps[i] = Steps[i];
        PlayerStepCount = static_cast<int>(Steps.size());
        PlayerStepIndex = 0;
    }

    // Copies the whole queue, including steps before PlayerStepIndex that are already taken, so a
    // started pre-walk does not shorten the result.
    static std::vector<int> Steps() { return std::vector<int>(PlayerSteps, PlayerSteps + PlayerStepCount); }

    // Must stay declared before StartNanoseconds, whose initializer reads it; members are
    // initialized in declaration order.
    TDrivenClock Clock;
    const std::uint64_t StartNanoseconds = Clock.nanoseconds();
    int Start = 0;
};
}  // namespace

// The factor is StepSpeedA * ln(Speed + StepSpeedB) + StepSpeedC, rounded by adding 0.5 and
// truncating. A non-positive argument of the logarithm or a result that is not a number gives 0,
// and an infinite one is held at INT_MAX.
TEST_F(TCreatureWalkTest, SpeedFactorFromTheServersNumbers) {
    const struct {
        double A, B, C;
        int Speed;
        int Factor;
    } Cases[] = {
        {100, 0, 0, 1, 0},      // ln 1 = 0, truncated 0.5
        {100, 0, 0, 100, 461},  // 460.517 + 0.5
        {1, -10, 0, 10, 0},     // Speed + StepSpeedB <= 0
        {NOT_A_NUMBER, 0, 0, 100, 0},
        {INFINITE, 0, 0, 100, INT_MAX},
        {0, NOT_A_NUMBER, 0, 100, 0},
    };
    TCreature Creature;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Factor);
        StepSpeedA = Case.A, StepSpeedB = Case.B, StepSpeedC = Case.C;
        Creature.Speed = Case.Speed;
        EXPECT_EQ(Creature.getStepSpeed(), Case.Factor);
    }
}

// The duration is GroundSpeed * 1000 / factor, brought to a multiple of the beat: 150 * 1000 / 200
// = 750 ms, which is 15 beats of 50 but 18.75 beats of 40, so 19 * 40 = 760. StepEndTime ends the
// slide on screen, WalkEndTime the walk itself.
TEST_F(TCreatureWalkTest, StepTiming) {
    const struct {
        double A, C;
        int Beat;
        int dx, dy, GroundSpeed;
        int Duration, WalkTime;
    } Cases[] = {
        {0, 200, 50, 1, 0, 150, 750, 750},
        {0, 200, 50, 1, 1, 150, 750, 2250},  // a diagonal step is drawn as fast but lasts three times as long
        {0, 200, 40, 0, -1, 150, 760, 760},
        {0, 200, 0, 1, 0, 150, 750, 750},                  // a beat of 0 rounds nothing
        {NOT_A_NUMBER, 0, 50, 1, 0, 150, 150000, 150000},  // no factor: used as 1
        {0, INFINITE, 50, 1, 0, 150, 0, 0},                // held at the largest factor
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Duration) + " " + std::to_string(Case.WalkTime));
        StepSpeedA = Case.A, StepSpeedC = Case.C, StepBeat = Case.Beat;
        TCreature Creature;
        Creature.Speed = 1;
        Creature.startWalk(Case.dx, Case.dy, Case.GroundSpeed);
        EXPECT_EQ(Creature.StepDuration, Case.Duration);
        EXPECT_EQ(Creature.StepEndTime, Start + Case.Duration);
        EXPECT_EQ(Creature.WalkEndTime, Start + Case.WalkTime);
        // The creature already belongs to the new field, so drawing starts 32 pixels back, against
        // the direction of the step.
        EXPECT_EQ(Creature.WalkOffsetX, -32 * Case.dx);
        EXPECT_EQ(Creature.WalkOffsetY, -32 * Case.dy);
        EXPECT_EQ(Creature.Walking, 1);
    }
}

// The offset shrinks in proportion to the time passed: after 250 of 500 ms, 32 pixels have become
// 16. At 500 ms it is 0, yet the walk stays on until its end time has passed, so Walking is still
// 1 at 1500 and drops at 1501.
TEST_F(TCreatureWalkTest, OffsetsSlideToTheNewField) {
    TCreature& Monster = *ReplaceCreature(0, 0x40000001);
    Monster.Speed = 1;
    Monster.LookDirection = 2;
    Monster.startWalk(-1, 1, 100);        // 500 ms, 1500 ms until it counts as finished
    EXPECT_EQ(Monster.LookDirection, 3);  // a diagonal step faces west or east
    const struct {
        int Time, OffsetX, OffsetY, Walking;
    } Passes[] = {{0, 32, -32, 1}, {250, 16, -16, 1}, {500, 0, 0, 1}, {1500, 0, 0, 1}, {1501, 0, 0, 0}};
    for (const auto& Pass : Passes) {
        SCOPED_TRACE(Pass.Time);
        at(Pass.Time);
        EXPECT_FALSE(UpdateCreatures());
        EXPECT_EQ(Monster.WalkOffsetX, Pass.OffsetX);
        EXPECT_EQ(Monster.WalkOffsetY, Pass.OffsetY);
        EXPECT_EQ(Monster.Walking, Pass.Walking);
    }
}

// A frame is drawn again only at the time the walk names: nothing drawn may change before it, and at it something
// does (a pixel, the end of the step's moving frames or of the walk), so that a step is not drawn more often.
TEST_F(TCreatureWalkTest, TheNextWalkChangeIsTheFirstTimeTheWalkLooksDifferent) {
    for (const int Dx : {-1, 1}) {
        SCOPED_TRACE(Dx);
        TCreature& Monster = *ReplaceCreature(0, 0x40000001);
        Monster.Speed = 1;
        at(0);
        Monster.startWalk(Dx, 0, 70);  // 350 ms for 32 pixels: a pixel every 10.9 ms
        ASSERT_FALSE(UpdateCreatures());
        int Changes = 0;
        for (int Time = 1; Monster.Walking != 0; ++Time) {
            ASSERT_LT(Time, 2000);
            // Asked before the clock moves, from the state of the previous millisecond, so Next is
            // a prediction that the update below must bear out.
            const std::int64_t Next = GetNextWalkChange(Monster, Start + Time - 1) - Start;
            const int OffsetX = Monster.WalkOffsetX;
            at(Time);
            ASSERT_FALSE(UpdateCreatures());
            const bool Changed = Monster.WalkOffsetX != OffsetX || Monster.Walking == 0;
            ASSERT_TRUE(!Changed || Time >= Next) << Time << " " << Next;
            if (Time == Next) {
                ++Changes;
                EXPECT_TRUE(Changed || Time == Monster.StepEndTime - Start) << Time;
            }
        }
        EXPECT_EQ(Changes, 32 + 1 + 1);  // each pixel, the step's end just after the last, the walk's end
    }
}

// A pre-walk starts a queued step before the server answers. A matching startWalk clears the
// pending pre-walk and keeps the running times; a different one replaces the step and drops the
// rest of the queue by moving the index to its end.
TEST_F(TCreatureWalkTest, PreWalkIsConfirmedOrOverruledByTheServer) {
    BuildPlayerFloor();
    for (bool Confirmed : {true, false}) {
        SCOPED_TRACE(Confirmed);
        StopPlayerWalk();
        at(0);
        Queue({STEP_EAST, STEP_EAST});
        StartPlayerPreWalk();
        EXPECT_EQ(PreWalkDX, 1);
        EXPECT_EQ(PlayerStepIndex, 1);
        EXPECT_EQ(Player().getDirection(), 1);
        EXPECT_EQ(Player().getWalkOffsetX(), 0);  // drawn from the old field: -32 + 32
        at(200);
        const int StepEnd = Player().StepEndTime;
        if (Confirmed) {
            Player().startWalk(1, 0, 100);
            EXPECT_EQ(PreWalkDX, 0);
            EXPECT_EQ(PlayerStepIndex, 1);
            EXPECT_EQ(Player().StepEndTime, StepEnd);  // the step on screen goes on
        } else {
            Player().startWalk(0, -1, 100);
            EXPECT_EQ(PreWalkDX, 0);
            EXPECT_EQ(PlayerStepIndex, 2);
            EXPECT_EQ(Player().getDirection(), 0);
            EXPECT_EQ(Player().WalkOffsetY, 32);
            // The overruling step starts afresh at 200 ms and takes 500, hence 700.
            EXPECT_EQ(Player().StepEndTime, Start + 700);
        }
    }

    StopPlayerWalk();
    at(1000);
    Queue({STEP_EAST});
    StartPlayerPreWalk();
    at(1500);
    UpdateCreatures();
    EXPECT_EQ(Player().getWalkOffsetX(), 32);  // arrived, still drawn relative to the old field
}

TEST_F(TCreatureWalkTest, PreWalkStartsOnlyOntoAFreeField) {
    BuildPlayerFloor();
    // Each obstacle lies in its own direction, so one floor serves the whole table. East stays
    // free, so the dead and stop-requested cases are refused for their own reason and not for the
    // field.
    AppendMapObject(MAP_CENTER_RX, MAP_CENTER_RY - 1, 0, TObject(WALL_TILE));
    AppendMapObject(MAP_CENTER_RX - 1, MAP_CENTER_RY, 0, TObject(BARREL_TILE));
    AppendMapObject(MAP_CENTER_RX, MAP_CENTER_RY + 1, 0, TObject(STEP_TILE));
    AppendMapObject(MAP_CENTER_RX, MAP_CENTER_RY + 1, 0, TObject(STEP_TILE));
    AppendMapObject(MAP_CENTER_RX + 1, MAP_CENTER_RY + 1, 0, TObject(STEP_TILE));
    ClearMapField(MAP_CENTER_RX + 1, MAP_CENTER_RY - 1, 0, false);
    const struct {
        const char* Name;
        int Step;
        int HitPoints;
        bool StopRequested;
        bool Starts;
    } Cases[] = {
        {"free", STEP_EAST, 100, false, true},
        {"wall", STEP_NORTH, 100, false, false},
        {"barrel", STEP_WEST, 100, false, false},
        {"two levels up", STEP_SOUTH, 100, false, false},
        {"one level up", STEP_SOUTHEAST, 100, false, true},
        {"no ground", STEP_NORTHEAST, 100, false, false},
        {"dead", STEP_EAST, 0, false, false},
        {"stop requested", STEP_EAST, 100, true, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Must come before the case is set up: it clears the pre-walk and the queue left by the
        // previous case, which would otherwise show up in the checks.
        StopPlayerWalk();
        SetPlayerHitPoints(Case.HitPoints);
        Queue({Case.Step});
        StopWalkRequested = Case.StopRequested;
        StartPlayerPreWalk();
        EXPECT_EQ(PreWalkDX != 0 || PreWalkDY != 0, Case.Starts);
        EXPECT_EQ(PlayerStepIndex, Case.Starts ? 1 : 0);
    }
    // The queue holds one step, so index 1 lies just past its end; that counts as an error, not as
    // nothing to do.
    PlayerStepIndex = 1;
    EXPECT_FAILS_WITH(StartPlayerPreWalk(), "invalid player step");
}

TEST_F(TCreatureWalkTest, AutoWalkPlansPreWalksAndStops) {
    BuildPlayerFloor();
    AppendMapObject(MAP_CENTER_RX + 2, MAP_CENTER_RY + 2, 0, TObject(WALL_TILE));
    EXPECT_EQ(StartAutoWalk(CENTER_X, CENTER_Y, CENTER_Z, true, false), AUTOWALK_NOTHING);

    EXPECT_EQ(StartAutoWalk(CENTER_X + 2, CENTER_Y + 2, CENTER_Z, true, false), AUTOWALK_NOTHING);
    EXPECT_STREQ(RecordedStatusMessage(), "Sorry, not possible.");
    EXPECT_EQ(DestX, 0);

    EXPECT_EQ(StartAutoWalk(CENTER_X + 3, CENTER_Y, CENTER_Z, true, false), AUTOWALK_SEND_PATH);
    // Queue entries are step codes, where 1 is east and 3 is north; as a facing direction, 3 is
    // west.
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(StepQueueOrigin, STEPQUEUE_PLANNED);
    EXPECT_EQ(DestX, 0);  // the path reaches it
    EXPECT_EQ(PreWalkDX, 1);
    EXPECT_EQ(PlayerStepIndex, 1);
    EXPECT_EQ(StartAutoWalk(CENTER_X + 1, CENTER_Y, CENTER_Z, true, false), AUTOWALK_NOTHING);  // where it goes

    // The first eastward step is still unconfirmed, so the new destination is stored and a stop is
    // asked for once. Later calls only replace the destination; the last one, three fields north,
    // wins.
    EXPECT_EQ(StartAutoWalk(CENTER_X, CENTER_Y + 3, CENTER_Z, true, false), AUTOWALK_STOP_FIRST);
    EXPECT_EQ(StopWalkRequested, 1);
    EXPECT_EQ(StartAutoWalk(CENTER_X, CENTER_Y - 3, CENTER_Z, true, false), AUTOWALK_NOTHING);
    EXPECT_EQ(StartAutoWalk(CENTER_X, CENTER_Y - 3, CENTER_Z, true, false), AUTOWALK_NOTHING);

    // The server refuses the pending step: the walk goes on toward the stored destination.
    EXPECT_TRUE(TurnPlayer(2));
    EXPECT_EQ(StopWalkRequested, 0);
    EXPECT_EQ(Steps(), (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(PreWalkDY, -1);
    EXPECT_EQ(PlayerStepIndex, 1);
}

TEST_F(TCreatureWalkTest, PathFailuresAreShownAndEndTheWalk) {
    BuildPlayerFloor();
    // Closes a ring of blocked fields around a walkable one, so the destination itself can be
    // entered but no path leads to it.
    FillSpeeds(19, -1, 21, 1, AUTOMAP_SPEED_BLOCKED);
    Speed(CENTER_X + 20, CENTER_Y, CENTER_Z) = 100;
    const struct {
        int dx, dz;
        const char* Text;
    } Cases[] = {
        {20, 0, "There is no way."},
        {200, 0, "Destination is out of range."},
        {0, 1, "First go downstairs."},
        {0, -1, "First go upstairs."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // The second attempt must fail with the same text, so the first may leave nothing behind
        // that alters the next request.
        for (int Attempt = 0; Attempt < 2; ++Attempt) {
            ClearRecordedHooks();
            EXPECT_EQ(StartAutoWalk(CENTER_X + Case.dx, CENTER_Y, CENTER_Z + Case.dz, false, false), AUTOWALK_NOTHING);
            EXPECT_STREQ(RecordedStatusMessage(), Case.Text);
            EXPECT_EQ(DestX, 0);
        }
    }
}

// A path is planned from the field the pending pre-walk leads to. For a diagonal one planning
// returns 0 and keeps the destination, with the player still counted as walking, so it can be
// tried again later.
TEST_F(TCreatureWalkTest, PlanningWaitsForADiagonalPreWalk) {
    BuildPlayerFloor();
    DestX = CENTER_X + 3, DestY = CENTER_Y, DestZ = CENTER_Z;
    PreWalkDX = 1, PreWalkDY = 1;
    EXPECT_EQ(PlanPlayerPath(), 0);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(DestX, CENTER_X + 3);
    EXPECT_EQ(Player().Walking, 1);

    PreWalkDY = 0;  // a straight one: planned from the field it leads to
    EXPECT_EQ(PlanPlayerPath(), 1);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1}));
    EXPECT_EQ(PlayerStepIndex, 0);  // the next step waits for the pending one's confirmation
}

// For 30 fields only 8 steps are queued and the destination stays stored. Once the queue is used
// up and the running step is over, UpdateCreatures plans the next part and returns true.
TEST_F(TCreatureWalkTest, EndOfTheQueueReplansTowardAFarDestination) {
    BuildPlayerFloor();
    at(0);
    EXPECT_EQ(StartAutoWalk(CENTER_X + 30, CENTER_Y, CENTER_Z, false, false), AUTOWALK_SEND_PATH);
    EXPECT_EQ(PlayerStepCount, 8);
    EXPECT_EQ(DestX, CENTER_X + 30);    // only the first part of the way
    Player().startWalk(1, 0, 100);      // confirmed
    PlayerStepIndex = PlayerStepCount;  // as if the server had made every other step
    at(400);
    EXPECT_FALSE(UpdateCreatures());
    at(501);
    EXPECT_TRUE(UpdateCreatures());
    EXPECT_EQ(PlayerStepCount, 8);
    EXPECT_EQ(PreWalkDX, 1);

    StopPlayerWalk();
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(DestX, 0);
    EXPECT_EQ(PreWalkDX, 0);
    EXPECT_EQ(Player().Walking, 0);
    EXPECT_EQ(Player().WalkOffsetX, 0);
}

TEST_F(TCreatureWalkTest, TurnWithoutPreWalkKeepsTheServersStep) {
    BuildPlayerFloor();
    Player().startWalk(0, 1, 100);
    // No pre-walk has to be taken back here, so the turn changes the facing and leaves the running
    // step's offset alone.
    EXPECT_FALSE(TurnPlayer(3));
    EXPECT_EQ(Player().LookDirection, 3);
    EXPECT_EQ(Player().WalkOffsetY, -32);
    EXPECT_EQ(StepQueueOrigin, STEPQUEUE_SNAPBACK);

    PlayerID = 0x10000009;  // no record
    PreWalkDX = 1;
    EXPECT_FALSE(TurnPlayer(1));
    EXPECT_EQ(PreWalkDX, 0);
}

TEST_F(TCreatureWalkTest, StepsAndMarksKeepTheirTimesAfter2To31Milliseconds) {
    // 2^31 ms is about 24.9 days and no longer fits a signed 32-bit int, so end times must be kept
    // and compared in 64 bits. For the same reason the clock is set directly here: at() takes an
    // int.
    constexpr std::int64_t LATE = (std::int64_t{1} << 31) + 10000;
    Clock.setNanoseconds(StartNanoseconds + static_cast<std::uint64_t>(LATE) * 1000000ull);
    const std::int64_t Now = GetMilliseconds();
    ASSERT_GE(Now, LATE);
    TCreature& Monster = *ReplaceCreature(0, 0x40000001);
    Monster.Speed = 1;
    Monster.startWalk(1, 1, 100);  // 500 ms on screen, 1500 ms until it counts as finished
    EXPECT_EQ(Monster.StepEndTime, Now + 500);
    EXPECT_EQ(Monster.WalkEndTime, Now + 1500);
    const struct { int Time, OffsetX, Walking; } Passes[] = {{0, -32, 1}, {250, -16, 1}, {500, 0, 1}, {1501, 0, 0}};
    for (const auto& Pass : Passes) {
        SCOPED_TRACE(Pass.Time);
        Clock.setNanoseconds(StartNanoseconds + static_cast<std::uint64_t>(LATE + Pass.Time) * 1000000ull);
        UpdateCreatures();
        EXPECT_EQ(Monster.WalkOffsetX, Pass.OffsetX);
        EXPECT_EQ(Monster.Walking, Pass.Walking);
    }
    Monster.setTimedMark(7);
    EXPECT_EQ(Monster.TimedMarkEnd, GetMilliseconds() + 1000);
}
