/*
 * Picks out objects on one window field, or sums up its stack, from the type flags of what lies
 * there. The four pick functions climb the stack slots from 0 upwards and hand back a slot, not a
 * place in the draw order. The height, flag and automap queries run the program-wide object
 * iterator instead. GetFieldWalkability uses both: the iterator for the climbing test, then slot
 * by slot.
 */
#include "world/map_queries.h"

#include <algorithm>

#include "foundation/error.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"

namespace {

// Flag codes as these queries read them.
constexpr int LAST_LAYER_FLAG = 3;         // 0 ground, 1 .. 3 the layers above it
constexpr int USED_AT_ONCE_FLAG = 6;       // a use or use-with takes it even under other objects
constexpr int BLOCKING_FLAG = 12;          // nobody walks there
constexpr int DRAG_TAKES_BELOW_FLAG = 13;  // a drag takes the object beneath it
constexpr int FLAG_14 = 14;
constexpr int AUTOMAP_BLOCKING_FLAG = 15;  // the creature type's only flag
constexpr int AVOIDED_FLAG = 16;           // walkable, but the path finder keeps away
constexpr int FLAG_24 = 24;
constexpr int LOOKED_THROUGH_FLAG = 32;  // a look names what lies below it

constexpr int AUTOMAP_SPEED_DEFAULT = 250;
// A field stacked this high or higher is climbed onto from anywhere.
constexpr int CLIMBING_HEIGHT = 3;

// A creature answers only to flag 15. Any other type outside the loaded item table, the empty one
// included, makes GetObjectFlag throw, so callers rule out the empty object first.
bool HasFlag(const TObject& Object, int Flag) { return GetObjectFlag(Object.Type, Flag); }

bool HasLayerFlag(const TObject& Object) {
    for (int Flag = BANK; Flag <= LAST_LAYER_FLAG; ++Flag)
        if (HasFlag(Object, Flag)) return true;
    return false;
}

bool IsGround(const TObject& Object) { return Object.Type != EMPTY_ITEM && HasFlag(Object, BANK); }

// Walks the field in draw order and tells whether some object has the flag.
bool FieldHasFlag(int rx, int ry, int rz, int Flag) {
    for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM; Object = GetNextMapObject())
        if (HasFlag(Object, Flag)) return true;
    return false;
}

// Climbs past layer objects, and past creatures if CreaturesPassed, then steps back down off a
// liquid pool. With ground, a layered pool and a creature in slots 0 to 2, a use climbs to 2 and
// falls back to 0, while a use-with stays on the creature at 2.
TObject TopUseObject(int rx, int ry, int rz, int& Position, bool CreaturesPassed) {
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    const int Count = Point.getObjectCount();
    Position = 0;
    if (Count == 0) return TObject();
    while (Position < Count - 1) {
        const TObject& Object = Point.getObject(Position);
        if (HasFlag(Object, USED_AT_ONCE_FLAG)) return Object;
        if (!HasLayerFlag(Object) && !(CreaturesPassed && IsCreature(Object))) break;
        ++Position;
    }
    if (CreaturesPassed) {
        while (Position > 0 &&
               (IsCreature(Point.getObject(Position)) || HasFlag(Point.getObject(Position), LIQUIDPOOL)))
            --Position;
    } else if (Position > 0 && HasFlag(Point.getObject(Position), LIQUIDPOOL)) {
        --Position;
    }
    return Point.getObject(Position);
}

// Only the lowest creature of a field counts; a creature the table does not know blocks nothing.
int CreatureWalkability(const TObject& Object) {
    const auto CreatureID = static_cast<std::uint32_t>(Object.Data);
    const TCreature* Creature = CreatureID == 0 ? nullptr : GetCreature(CreatureID);
    // -1 is no verdict: the caller goes on to the objects above.
    if (Creature == nullptr || Creature->Unpassable == 0) return -1;
    return CreatureID < FIRST_MONSTER_ID ? FIELD_AVOID : FIELD_BLOCKED;
}

}  // namespace

TObject GetTopMoveObject(int rx, int ry, int rz, int& Position) try {
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    const int Count = Point.getObjectCount();
    Position = 0;
    if (Count == 0) return TObject();
    // Creatures have no layer flag, so they need a test of their own. The climb stops at the top
    // slot, so a creature there is still the answer.
    while (Position < Count - 1 && (HasLayerFlag(Point.getObject(Position)) || IsCreature(Point.getObject(Position))))
        ++Position;
    if (Position > 0 && HasFlag(Point.getObject(Position), DRAG_TAKES_BELOW_FLAG)) --Position;
    return Point.getObject(Position);
}
PASS_ON(Position)

TObject GetTopLookObject(int rx, int ry, int rz, int& Position) try {
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    const int Count = Point.getObjectCount();
    Position = -1;
    for (int Slot = 0; Slot < Count; ++Slot) {
        const TObject& Object = Point.getObject(Slot);
        // The first object is taken whatever its flags, so a look at a field that is not empty
        // finds something. A later one skipped here does not end the search either.
        if (Position != -1 && HasFlag(Object, LOOKED_THROUGH_FLAG)) continue;
        Position = Slot;
        if (!HasLayerFlag(Object)) break;
    }
    if (Position == -1) {
        Position = 0;
        return TObject();
    }
    return Point.getObject(Position);
}
PASS_ON(Position)

TObject GetTopUseObject(int rx, int ry, int rz, int& Position) try { return TopUseObject(rx, ry, rz, Position, true); }
PASS_ON(Position)

TObject GetTopUseWithObject(int rx, int ry, int rz, int& Position) try {
    return TopUseObject(rx, ry, rz, Position, false);
}
PASS_ON(Position)

int GetFieldHeight(int rx, int ry, int rz) try {
    int Height = 0;
    for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM; Object = GetNextMapObject())
        if (HasFlag(Object, HEIGHT)) ++Height;
    return Height;
}
PASS_ON(rx, ry)

int GetFieldWalkability(int rx, int ry, int rz, bool CheckHeight) try {
    if (CheckHeight) {
        // The field below is read one column and one row further on, so both must still fit in the
        // window. With three HEIGHT objects there and no ground here, the field is free whatever
        // else stands on it.
        const bool FloorBelowInReach = rz > 0 && rx < MAPSIZE_X - 1 && ry < MAPSIZE_Y - 1;
        if (FloorBelowInReach && !IsGround(GetFirstMapObject(rx, ry, rz)) &&
            GetFieldHeight(rx + 1, ry + 1, rz - 1) >= CLIMBING_HEIGHT)
            return FIELD_FREE;
        if (GetFieldHeight(MAP_CENTER_RX, MAP_CENTER_RY, GetMapFloorOffset()) >= CLIMBING_HEIGHT) return FIELD_FREE;
    }
    bool CreatureSeen = false;
    for (int Slot = 0; Slot < OBJECTS_PER_POINT; ++Slot) {
        const TObject Object = GetMapObject(rx, ry, rz, Slot);
        if (Object.Type == EMPTY_ITEM) return FIELD_FREE;
        if (IsCreature(Object)) {
            if (CreatureSeen) continue;
            CreatureSeen = true;
            const int Result = CreatureWalkability(Object);
            if (Result != -1) return Result;
            continue;
        }
        if (HasFlag(Object, BLOCKING_FLAG)) return FIELD_BLOCKED;
        if (HasFlag(Object, AVOIDED_FLAG)) return FIELD_AVOID;
    }
    return FIELD_FREE;
}
PASS_ON(rx, ry)

void GetFieldAutomapData(int rx, int ry, int rz, std::uint8_t& Colour, std::uint8_t& Speed) try {
    int Colour32 = 0;
    int Speed32 = AUTOMAP_SPEED_DEFAULT;
    TObject Object = GetFirstMapObject(rx, ry, rz);
    // A field whose first object is not ground counts as blocked, so an empty one yields colour 0
    // and the blocked speed.
    bool Blocked = !IsGround(Object);
    for (; Object.Type != EMPTY_ITEM; Object = GetNextMapObject()) {
        // The cap makes the waypoints fit a byte: 300 becomes 250, 120 stays 120.
        if (HasFlag(Object, BANK)) Speed32 = std::min(GetBankWaypoints(Object.Type), AUTOMAP_SPEED_DEFAULT);
        // A later object with a colour replaces an earlier one, so the last in draw order decides.
        if (HasFlag(Object, AUTOMAP)) Colour32 = GetObjectAutomapColour(Object.Type) & 0xFF;
        // Creatures answer to flag 15, so a field with one on it is recorded as blocked.
        if (HasFlag(Object, AUTOMAP_BLOCKING_FLAG) || HasFlag(Object, BLOCKING_FLAG)) Blocked = true;
    }
    Colour = static_cast<std::uint8_t>(Colour32);
    Speed = static_cast<std::uint8_t>(Blocked ? AUTOMAP_SPEED_BLOCKED : Speed32);
}
PASS_ON(rx, ry)

bool FieldLacksFlag14(int rx, int ry, int rz) try { return !FieldHasFlag(rx, ry, rz, FLAG_14); }
PASS_ON(rx, ry)

bool FieldHasFlag24(int rx, int ry, int rz) try { return FieldHasFlag(rx, ry, rz, FLAG_24); }
PASS_ON(rx, ry)
