// The player's walk state: the queue of steps toward a destination, the step started ahead of the server, and
// the destination with its flags.
#pragma once
#include <cstdint>

// Step codes of the queue, counted anticlockwise from east; north is y - 1.
enum : int {
    STEP_EAST = 1,
    STEP_NORTHEAST = 2,
    STEP_NORTH = 3,
    STEP_NORTHWEST = 4,
    STEP_WEST = 5,
    STEP_SOUTHWEST = 6,
    STEP_SOUTH = 7,
    STEP_SOUTHEAST = 8,
};

// The operations that set the queue's length; the last one is named in "invalid player step".
enum : int {
    STEPQUEUE_PLANNING_BEGUN = 516,
    STEPQUEUE_PLANNED = 528,
    STEPQUEUE_CLEARED = 590,
    STEPQUEUE_SNAPBACK = 622,
};

// The most steps the path finder writes.
constexpr int MAX_PLAYER_STEPS = 10;

extern int PlayerSteps[MAX_PLAYER_STEPS];
extern int PlayerStepCount;  // 0 = no queue
extern int PlayerStepIndex;  // the next step that has not started
// The step started locally and not yet confirmed by the server; (0, 0) = none.
extern int PreWalkDX;
extern int PreWalkDY;
extern int PreWalkDirection;
extern std::uint8_t StopWalkRequested;  // no pre-walk starts while set
extern int StepQueueOrigin;
extern int DestX;  // 0 = no destination
extern int DestY;
extern int DestZ;
extern std::uint8_t MustReach;
extern std::uint8_t ForceDiagonal;

// Any other code gives (0, 0).
void DecodeStep(int Code, int& dx, int& dy);
int GetPlayerStep(int Index);
// Leaves the pending pre-walk step alone: the server has still to answer it.
void ClearPlayerStepQueue();
// "invalid player step" for the step at Index, with the queue's length and origin.
[[noreturn]] void ThrowInvalidPlayerStep(int Index);
