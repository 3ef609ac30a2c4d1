// Questions about one field of the map window: which object a drag, look, use or use-with means, how high the
// field is stacked, whether it can be walked on, and what the automap records for it. None changes anything.
#pragma once
#include <cstdint>

#include "world/object.h"

// Window coordinates; each gives the object and its stack slot, or the empty object and slot 0.
TObject GetTopMoveObject(int rx, int ry, int rz, int& Position);
TObject GetTopLookObject(int rx, int ry, int rz, int& Position);
TObject GetTopUseObject(int rx, int ry, int rz, int& Position);
TObject GetTopUseWithObject(int rx, int ry, int rz, int& Position);

enum : int { FIELD_FREE = 0, FIELD_AVOID = 1, FIELD_BLOCKED = 2 };

// The queries below start the program-wide object iteration anew: finish your own before calling them.
int GetFieldHeight(int rx, int ry, int rz);
// CheckHeight lets the player climb onto a field whose floor below (or whose own field) is stacked high.
int GetFieldWalkability(int rx, int ry, int rz, bool CheckHeight);
void GetFieldAutomapData(int rx, int ry, int rz, std::uint8_t& Colour, std::uint8_t& Speed);
bool FieldLacksFlag14(int rx, int ry, int rz);
bool FieldHasFlag24(int rx, int ry, int rz);
