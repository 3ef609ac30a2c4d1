// The objects that the mouse's actions started on: the press that may become a drag, the last look and the last
// use. Each slot keeps a full copy of the object with its four position numbers (x, y, z and stack position).
#pragma once
#include <cstdint>

#include "world/object.h"

// Stores where the left button went down and empties the drag source; the pressed component records its object.
void RecordMousePress(int x, int y);
void GetMousePress(int& x, int& y);

void SetDragSource(const TObject& Object, int x, int y, int z, int Stack);
// Gives the four numbers back and returns the object.
TObject GetDragSource(int& x, int& y, int& z, int& Stack);
void SetLookedObject(const TObject& Object, int x, int y, int z, int Stack);
TObject GetLookedObject(int& x, int& y, int& z, int& Stack);
void SetUsedObject(const TObject& Object, int x, int y, int z, int Stack);
TObject GetUsedObject(int& x, int& y, int& z, int& Stack);

// The creature under the pointer at the last right click on the map, 0 for none; the object menu reads it.
extern std::uint32_t LookedCreatureID;
// Where a stack dropped on the map goes once the amount dialog has asked how many.
extern int MoveTargetX;
extern int MoveTargetY;
extern int MoveTargetZ;
