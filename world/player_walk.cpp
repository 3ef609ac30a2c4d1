/*
 * Holds the player's walk state as plain globals and gives checked access to the step queue. Queue
 * entries are step codes that DecodeStep turns into field offsets; an index outside the queue ends
 * in an error naming the queue's length and origin.
 */
#include "world/player_walk.h"

#include <string>

#include "foundation/error.h"

int PlayerSteps[MAX_PLAYER_STEPS] = {};
int PlayerStepCount = 0;
int PlayerStepIndex = 0;
int PreWalkDX = 0;
int PreWalkDY = 0;
int PreWalkDirection = 0;
std::uint8_t StopWalkRequested = 0;
int StepQueueOrigin = 0;
int DestX = 0;
int DestY = 0;
int DestZ = 0;
std::uint8_t MustReach = 0;
std::uint8_t ForceDiagonal = 0;

namespace {

struct TStepDelta {
    int dx, dy;
};

// Indexed by step code; 0 is no step.
constexpr TStepDelta STEP_DELTAS[] = {{0, 0}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};

}  // namespace

void DecodeStep(int Code, int& dx, int& dy) {
    // The range test comes before the lookup, so code 9 or -1 yields entry 0 instead of reading
    // outside the table.
    const TStepDelta Delta = In(Code, STEP_EAST, STEP_SOUTHEAST) ? STEP_DELTAS[Code] : STEP_DELTAS[0];
    dx = Delta.dx;
    dy = Delta.dy;
}

int GetPlayerStep(int Index) {
    // With a count of 0 the range is empty and every index throws.
    if (!In(Index, 0, PlayerStepCount - 1) || Index >= MAX_PLAYER_STEPS) ThrowInvalidPlayerStep(Index);
    return PlayerSteps[Index];
}

void ClearPlayerStepQueue() {
    DestX = 0;
    PlayerStepCount = 0;
    StepQueueOrigin = STEPQUEUE_CLEARED;
    PlayerStepIndex = 0;
    StopWalkRequested = 0;
}

void ThrowInvalidPlayerStep(int Index) {
    THROW_ERROR("invalid player step", " (Step: " + std::to_string(Index) +
                                           " Number: " + std::to_string(PlayerStepCount) +
                                           " Line: " + std::to_string(StepQueueOrigin) + ")");
}
