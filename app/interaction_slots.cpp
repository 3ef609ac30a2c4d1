/*
 * Setters overwrite a file-local slot whole and getters copy it out, so what one mouse event
 * recorded can be read repeatedly by later ones until it is replaced.
 */
#include "app/interaction_slots.h"

std::uint32_t LookedCreatureID = 0;
int MoveTargetX = 0;
int MoveTargetY = 0;
int MoveTargetZ = 0;

namespace {
struct TObjectSlot {
    TObject Object;  // an empty item while the slot holds nothing
    int x = 0;
    int y = 0;
    int z = 0;
    int Stack = 0;
};

int PressX = 0;
int PressY = 0;
TObjectSlot DragSource;
TObjectSlot LookedObject;
TObjectSlot UsedObject;

// The copy holds its own reference of the animation; the replaced object's goes with it.
void Store(TObjectSlot& Slot, const TObject& Object, int x, int y, int z, int Stack) {
    Slot = {Object, x, y, z, Stack};
}

// Reading leaves the slot filled. An empty slot gives four zeros, which a stored position may hold
// too, so only the returned object tells the two apart.
TObject Read(const TObjectSlot& Slot, int& x, int& y, int& z, int& Stack) {
    x = Slot.x;
    y = Slot.y;
    z = Slot.z;
    Stack = Slot.Stack;
    return Slot.Object;
}
}  // namespace

void RecordMousePress(int x, int y) {
    PressX = x;
    PressY = y;
    // Has to run before SetDragSource for the same press, or it would wipe the new object; a press
    // that records none leaves no source from an earlier one.
    DragSource = TObjectSlot();
}

void GetMousePress(int& x, int& y) {
    x = PressX;
    y = PressY;
}

void SetDragSource(const TObject& Object, int x, int y, int z, int Stack) { Store(DragSource, Object, x, y, z, Stack); }

TObject GetDragSource(int& x, int& y, int& z, int& Stack) { return Read(DragSource, x, y, z, Stack); }

void SetLookedObject(const TObject& Object, int x, int y, int z, int Stack) {
    Store(LookedObject, Object, x, y, z, Stack);
}

TObject GetLookedObject(int& x, int& y, int& z, int& Stack) { return Read(LookedObject, x, y, z, Stack); }

// Unlike the drag source, this slot and the looked one outlast a new press.
void SetUsedObject(const TObject& Object, int x, int y, int z, int Stack) { Store(UsedObject, Object, x, y, z, Stack); }

TObject GetUsedObject(int& x, int& y, int& z, int& Stack) { return Read(UsedObject, x, y, z, Stack); }
