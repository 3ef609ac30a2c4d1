/*
 * Checks the decoding of step codes and the bounds of the step queue. The queue and the PreWalk
 * offsets are globals and there is no fixture here, so the queue test sets the values it reads
 * itself.
 */
#include "world/player_walk.h"

#include "tests/support/support.h"

namespace {

TEST(TPlayerWalk, StepCodesDecodeToTheirDirections) {
    struct {
        int Code, dx, dy;
    } Cases[] = {
        {STEP_EAST, 1, 0},   {STEP_NORTHEAST, 1, -1},
        {STEP_NORTH, 0, -1}, {STEP_NORTHWEST, -1, -1},
        {STEP_WEST, -1, 0},  {STEP_SOUTHWEST, -1, 1},
        {STEP_SOUTH, 0, 1},  {STEP_SOUTHEAST, 1, 1},
        {0, 0, 0},           {9, 0, 0},
        {-1, 0, 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        // 7 is no valid offset, so the codes 0, 9 and -1 show that both outputs are set to 0, not
        // left alone.
        int dx = 7, dy = 7;
        DecodeStep(Case.Code, dx, dy);
        EXPECT_EQ(dx, Case.dx);
        EXPECT_EQ(dy, Case.dy);
    }
}

TEST(TPlayerWalk, StepQueueIsReadWithinItsCountOnly) {
    PlayerSteps[0] = STEP_NORTH, PlayerSteps[1] = STEP_EAST;
    PlayerStepCount = 2;
    StepQueueOrigin = STEPQUEUE_PLANNED;
    EXPECT_EQ(GetPlayerStep(0), STEP_NORTH);
    EXPECT_EQ(GetPlayerStep(1), STEP_EAST);
    EXPECT_FAILS_WITH(GetPlayerStep(2), "invalid player step, reason:\n (Step: 2 Number: 2 Line: 528)");
    EXPECT_FAILS_WITH(GetPlayerStep(-1), "(Step: -1 Number: 2 Line: 528)");

    DestX = 300, PlayerStepIndex = 1, StopWalkRequested = 1, PreWalkDX = 1, PreWalkDY = -1;
    ClearPlayerStepQueue();
    EXPECT_EQ(DestX, 0);
    EXPECT_EQ(PlayerStepIndex, 0);
    EXPECT_EQ(StopWalkRequested, 0);
    EXPECT_EQ(PreWalkDX, 1);  // the server has still to answer the step already begun
    EXPECT_EQ(PreWalkDY, -1);
    // The count is 0 now, so even step 0 is refused.
    EXPECT_FAILS_WITH(GetPlayerStep(0), "(Step: 0 Number: 0 Line: 590)");
    // Put back by hand, since the clearing leaves both offsets.
    PreWalkDX = PreWalkDY = 0;
}

}  // namespace
