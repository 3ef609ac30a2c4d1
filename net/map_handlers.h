// Changes of single map fields between full maps: objects and creatures created, changed and deleted at a stack
// position, and creatures moved by a step or a jump.
#pragma once
#include <cstdint>

// An x of this value names a creature by its id instead of a field.
constexpr int POSITION_BY_ID = 0xFFFF;
// Creates at the place that the object's kind demands.
constexpr int STACKPOS_BY_KIND = 255;

void ReceiveCreateOnMap();
void ReceiveChangeOnMap();
void ReceiveDeleteOnMap();
void ReceiveMoveCreature();

// Absolute coordinates.
void MoveObjectOnMap(int x, int y, int z, int StackPos, int tx, int ty, int tz);
void MoveCreatureTo(std::uint32_t CreatureID, int tx, int ty, int tz);
