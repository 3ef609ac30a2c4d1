// Creatures sliding from field to field, and the player's walk ahead of the server toward a walk destination,
// with its reconciliation when the server answers. TCreature's own walking operations are defined beside these.
#pragma once
#include <cstdint>

// The step timing the server sends with the login: the speed factor is StepSpeedA * ln(Speed + StepSpeedB) +
// StepSpeedC, and step durations are whole multiples of StepBeat milliseconds.
extern double StepSpeedA;
extern double StepSpeedB;
extern double StepSpeedC;
extern int StepBeat;

// Results of StartAutoWalk.
enum : int {
    AUTOWALK_NOTHING = 0,  // nothing to send
    AUTOWALK_SEND_PATH = 1,
    AUTOWALK_STOP_FIRST = 2,  // the running walk must be stopped first; the new path follows
};

class TCreature;
// The earliest time a walking creature's picture drawn at FrameTime changes by the clock alone, as UpdateCreatures
// advances it: its offset moves the next pixel, its step ends (the moving frames give way to the standing ones) or
// its walk ends.
std::int64_t GetNextWalkChange(const TCreature& Creature, std::int64_t FrameTime);
// Advances every running step; true when a new path was planned for the player and its steps are to be sent.
bool UpdateCreatures();
int StartAutoWalk(int x, int y, int z, bool Reach, bool Diagonal);
// 1 when a new queue was planned; its first step is then started ahead of the server when possible.
int PlanPlayerPath();
void StartPlayerPreWalk();
// For a jump, a floor change and the full map.
void StopPlayerWalk();
// The server refused the player's step. True when a new path was planned and its steps are to be sent.
bool TurnPlayer(int NewDirection);
