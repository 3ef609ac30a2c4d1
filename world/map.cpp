/*
 * Stores the objects on the fields of the map window and converts between window and absolute
 * coordinates. InitMapWindow numbers the fields in MapIndexMatrix; lookups then go from window
 * coordinates through that number to an entry of MapPoints. Inserting, deleting and changing
 * objects work on slots in stack order and finish with SortPoint, which rebuilds the separate draw
 * order that GetFirstMapObject and GetNextMapObject follow. Those two share a single iterator, so
 * walks cannot be nested. Some operations report creatures that leave the map through the
 * CreatureRemoval callback, others leave that to the caller.
 */
#include "world/map.h"

#include <sstream>
#include <utility>

#include "world/effects.h"
#include "world/object_types.h"

// The bounds are read from the array right after it is built: both live in this file, so the order holds.
TRangeArray<TMapPoint> MapPoints(0, MAP_POINTS - 1, IN_TABLE_MEMORY);
int MapPoint_Low = MapPoints.low();
int MapPoint_High = MapPoints.high();
TRangeMatrix3D<int> MapIndexMatrix(0, 0, 0, MAPSIZE_X, MAPSIZE_Y, MAPSIZE_Z);

// The absolute position the window is centred on. Both coordinate conversions read it, so changing
// it shifts what each window field means without moving stored objects.
int MapCenterX = 0;
int MapCenterY = 0;
int MapCenterZ = 0;

namespace {

// Stack classes: a ground is flag 0; flags 1 to 3 are the layers above it.
constexpr int LAYER_FLAGS = 4;
constexpr int LAYER_3_FLAG = 3;
constexpr int HOOK_SOUTH_FLAG = 19;
constexpr int HOOK_EAST_FLAG = 20;

// The field number and draw index of the walk in progress; -1 means that none has started.
int ObjectIteratorField = -1;
int ObjectIteratorCount = 0;
TCreatureRemoval CreatureRemoval;

void ReportCreatureOffMap(std::uint32_t CreatureID) {
    // Without a registered callback the report is dropped.
    if (CreatureRemoval) CreatureRemoval(CreatureID);
}

bool IsMonster(const TObject& Object) {
    // For a creature, Data holds its ID. The comparison is unsigned, so an ID stored as a negative
    // int still counts as a large number.
    return IsCreature(Object) && static_cast<std::uint32_t>(Object.Data) >= FIRST_MONSTER_ID;
}

void CheckWindowCoordinates(int rx, int ry, int rz) {
    CHECK_AS(In(rx, 0, MAPSIZE_X - 1), "In(rx,0,MAPSIZE_X-1)", rx);
    CHECK_AS(In(ry, 0, MAPSIZE_Y - 1), "In(ry,0,MAPSIZE_Y-1)", ry);
    CHECK_AS(In(rz, 0, MAPSIZE_Z - 1), "In(rz,0,MAPSIZE_Z-1)", rz);
}

// Asks the object types about the object before any slot changes, so that an object of a type the table does
// not know fails while the stack is still intact.
void CheckKnownType(const TObject& Object) { GetObjectFlag(Object.Type, BANK); }

// HasFlag(Slot, Flag) answers for the object in the slot.
template <typename THasFlag>
void SortPointBy(TMapPoint& Point, THasFlag&& HasFlag) {
    const int Count = Point.getObjectCount();
    // Grounds and layers 1 and 2 are drawn bottom up; everything above them top down, so that the newest common
    // object covers older ones and layer-3 objects cover the creatures.
    int i = 0;
    // Stops at the first slot outside these classes, so it relies on the stack being in class
    // order. With a ground in slot 0, a layer-1 object in slot 1 and common objects in 2 to 4, the
    // draw order becomes 0, 1, 4, 3, 2.
    while (i < Count && (HasFlag(i, BANK) || HasFlag(i, 1) || HasFlag(i, 2))) {
        Point.setDrawOrder(i, i);
        ++i;
    }
    for (int Slot = Count - 1; i < Count; --Slot, ++i) Point.setDrawOrder(i, Slot);

    int Hanging = -1;
    int Hook = -1;
    // Only the first hanging object and the first hook from the bottom count; they may sit in any
    // two slots.
    for (int Slot = 0; Slot < Count; ++Slot) {
        if (Hanging < 0 && HasFlag(Slot, HANG)) Hanging = Slot;
        if (Hook < 0 && (HasFlag(Slot, HOOK_SOUTH_FLAG) || HasFlag(Slot, HOOK_EAST_FLAG))) Hook = Slot;
    }
    if (Hanging < 0 || Hook < 0) return;
    // A hook object that carries both flags counts as south.
    const bool South = HasFlag(Hook, HOOK_SOUTH_FLAG);
    Point.getObject(Hanging).HookState = South ? HOOK_SOUTH_FLAG : HOOK_EAST_FLAG;
}

void SortPoint(TMapPoint& Point) {
    const int Count = Point.getObjectCount();
    CHECK_AS(In(Point.getObjectCount(), 0, OBJECTS_PER_POINT), "In(Point.getObjectCount(),0,OBJECTS_PER_POINT)", Count);
    // Each object's flags are looked up once. A type that is not loaded takes the checked way, which fails at the
    // same lookup and with the same reason as it always has.
    const std::uint8_t* Flags[OBJECTS_PER_POINT] = {};
    for (int Slot = 0; Slot < Count; ++Slot) {
        Flags[Slot] = FindObjectFlags(Point.getObject(Slot).Type);
        if (Flags[Slot] == nullptr) {
            SortPointBy(Point,
                        [&Point](int Slot, int Flag) { return GetObjectFlag(Point.getObject(Slot).Type, Flag); });
            return;
        }
    }
    // Flags are packed eight to a byte, lowest bit first: flag 19 is bit 3 of byte 2.
    SortPointBy(Point, [&Flags](int Slot, int Flag) { return (Flags[Slot][Flag / 8] >> (Flag % 8) & 1) != 0; });
}

// The slot at which an object goes by its class: above the classes below it and in front of the newest of its
// own, except creatures, which line up behind the creatures there. OBJECTS_PER_POINT when it fits nowhere.
int FindInsertPosition(const TMapPoint& Point, const TObject& Object) {
    bool Has[LAYER_FLAGS];
    for (int Flag = 0; Flag < LAYER_FLAGS; ++Flag) Has[Flag] = GetObjectFlag(Object.Type, Flag);
    const int Count = Point.getObjectCount();
    for (int i = 0; i < Count; ++i) {
        const TObject& Present = Point.getObject(i);
        bool Differs = false;
        // The lowest flag in which the two objects differ decides. If the new object has it, it
        // goes before the present one; otherwise the search moves up. A layer-2 object over a
        // ground, a layer-1 and a layer-3 object passes the first two and gets slot 2.
        for (int Flag = 0; Flag < LAYER_FLAGS && !Differs; ++Flag) {
            const bool PresentHas = GetObjectFlag(Present.Type, Flag);
            if (Has[Flag] && !PresentHas) return i;
            Differs = Has[Flag] != PresentHas;
        }
        // Same class: the new object takes this slot and pushes the present one up, but a creature
        // already there is passed by.
        if (!Differs && !IsCreature(Present)) return i;
    }
    return Count;
}

std::string TooManyObjectsReason(int Count, int rx, int ry, int rz) {
    std::ostringstream Reason;
    Reason << "ObjectCount: " << Count << " rx: " << rx << " ry: " << ry << " rz: " << rz;
    return Reason.str();
}

}  // namespace

void TMapPoint::setObjectCount(int Count) try {
    CHECK(In(Count, 0, OBJECTS_PER_POINT), Count);
    // Dropped slots are emptied so that old objects do not reappear when the count grows again.
    // Going from 5 to 3 resets slots 3 and 4. The draw order is not touched, so callers that keep
    // objects must sort afterwards.
    for (int Slot = Count; Slot < m_ObjectCount; ++Slot) m_Objects[Slot] = TObject();
    m_ObjectCount = Count;
}
PASS_ON(Count)

const TObject& TMapPoint::getObject(int Index) const try {
    // The limit is the capacity, not the current count; callers that need a present object compare
    // with the count themselves.
    CHECK(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    return m_Objects[Index];
}
PASS_ON(Index)

TObject& TMapPoint::getObject(int Index) try {
    CHECK(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    return m_Objects[Index];
}
PASS_ON(Index)

int TMapPoint::getDrawOrder(int Index) const try {
    CHECK(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    return m_DrawOrder[Index];
}
PASS_ON(Index)

void TMapPoint::setDrawOrder(int Index, int Slot) try {
    CHECK(In(Index, 0, OBJECTS_PER_POINT - 1), Index);
    m_DrawOrder[Index] = Slot;
}
PASS_ON(Index, Slot)

int TMapPoint::getEffectNumber() const try {
    // The number is the head of the field's effect list, and -1 means that the list is empty.
    CHECK(In(m_EffectNumber, -1, EFFECTS - 1), m_EffectNumber);
    return m_EffectNumber;
}
PASS_ON()

void TMapPoint::setEffectNumber(int EffectNumber) try {
    CHECK(In(EffectNumber, -1, EFFECTS - 1), EffectNumber);
    m_EffectNumber = EffectNumber;
}
PASS_ON(EffectNumber)

MapPoint::MapPoint(int* pOrigValue) : pValue(pOrigValue) { CHECK_AS(pOrigValue != nullptr, "pOrigValue != NULL"); }

// The copy refers to the same matrix cell as the original, not to a cell of its own.
MapPoint::MapPoint(const MapPoint& Other) : pValue(Other.pValue) {
    CHECK(*Other.pValue >= MapPoint_Low, *Other.pValue);
    CHECK(*Other.pValue <= MapPoint_High, *Other.pValue);
}

// Writes the other's number into the cell this object points to; the pointer itself stays. The
// range check comes first, so a bad number leaves the cell unchanged.
MapPoint& MapPoint::operator=(const MapPoint& Other) {
    CHECK(*Other.pValue >= MapPoint_Low, *Other.pValue);
    CHECK(*Other.pValue <= MapPoint_High, *Other.pValue);
    *pValue = *Other.pValue;
    return *this;
}

MapPoint& MapPoint::operator=(int NewValue) {
    CHECK(NewValue >= MapPoint_Low, NewValue);
    CHECK(NewValue <= MapPoint_High, NewValue);
    *pValue = NewValue;
    return *this;
}

int MapPoint::checkedValue() const {
    CHECK(*pValue >= MapPoint_Low, *pValue);
    CHECK(*pValue <= MapPoint_High, *pValue);
    return *pValue;
}

void InitMapWindow() try {
    // Each field gets its own number, counting along rx, then ry, then rz: field (1, 2, 0) gets 1
    // + 2 * MAPSIZE_X. Assigning through MapPoint checks the range and writes into the matrix.
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rz = 0; rz < MAPSIZE_Z; ++rz)
                MapPoint(&MapIndexMatrix.at(rx, ry, rz)) = rx + MAPSIZE_X * ry + MAPSIZE_X * MAPSIZE_Y * rz;
    ClearMap();
    MapCenterX = 0;
    MapCenterY = 0;
    MapCenterZ = 0;
    ObjectIteratorField = -1;
}
PASS_ON()

void SetCreatureRemoval(TCreatureRemoval Operation) { CreatureRemoval = std::move(Operation); }

void GetMapCenter(int& x, int& y, int& z) {
    x = MapCenterX;
    y = MapCenterY;
    z = MapCenterZ;
}

// Answers the window floor on which the player's own floor lies: 0 for a player on floor 7, 2 on
// floor 5 and 2 on any underground floor.
int GetMapFloorOffset() {
    // Above ground every floor from 7 up is in view; underground two floors below and five above the player.
    return MapCenterZ <= 7 ? 7 - MapCenterZ : 2;
}

void WindowToAbsolute(int& x, int& y, int& z) {
    // d counts the floors above the player, and each one shifts the position by one field in x and
    // y. With the centre on floor 7, window floor 2 gives d = 2 and absolute floor 5. It is
    // computed first because z is overwritten below.
    const int d = z - GetMapFloorOffset();
    x = x + MapCenterX - MAP_CENTER_RX + d;
    y = y + MapCenterY - MAP_CENTER_RY + d;
    z = MapCenterZ - d;
}

// The exact inverse of WindowToAbsolute while the centre stays the same. The result may lie
// outside the window; the field lookups check that.
void AbsoluteToWindow(int& x, int& y, int& z) {
    const int d = MapCenterZ - z;
    x = x - MapCenterX + MAP_CENTER_RX - d;
    y = y - MapCenterY + MAP_CENTER_RY - d;
    z = GetMapFloorOffset() + d;
}

int GetMapPointNumber(int rx, int ry, int rz) try {
    CheckWindowCoordinates(rx, ry, rz);
    return MapPoint(&MapIndexMatrix.at(rx, ry, rz));
}
PASS_ON(rx, ry)

TMapPoint& GetMapPoint(int rx, int ry, int rz) try { return MapPoints.at(GetMapPointNumber(rx, ry, rz)); }
PASS_ON(rx, ry)

TObject GetFirstMapObject(int rx, int ry, int rz) try {
    const int Number = GetMapPointNumber(rx, ry, rz);
    // Starting a walk here ends one in progress on another field.
    ObjectIteratorField = Number;
    ObjectIteratorCount = 0;
    const TMapPoint& Point = MapPoints.at(Number);
    if (Point.getObjectCount() == 0) return TObject();
    return Point.getObject(Point.getDrawOrder(0));
}
PASS_ON(rx, ry)

TObject GetNextMapObject() try {
    // The count and draw order are read afresh on each call, so changing the field during a walk
    // can skip or repeat objects.
    const TMapPoint& Point = MapPoints.at(ObjectIteratorField);
    ++ObjectIteratorCount;
    if (ObjectIteratorCount >= Point.getObjectCount()) return TObject();
    return Point.getObject(Point.getDrawOrder(ObjectIteratorCount));
}
PASS_ON(ObjectIteratorField, ObjectIteratorCount)

TObject GetMapObject(int rx, int ry, int rz, int Position) try {
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    CHECK_AS(In(Position, 0, OBJECTS_PER_POINT - 1), "In(Position,0,OBJECTS_PER_POINT-1)", Position);
    // Position is a stack slot, not a place in the draw order. A slot above the present objects
    // answers an empty object instead of failing.
    if (Position >= Point.getObjectCount()) return TObject();
    return Point.getObject(Position);
}
PASS_ON(Position)

void InsertMapObject(int rx, int ry, int rz, const TObject& Object) try {
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    const int Position = FindInsertPosition(Point, Object);
    if (Position < OBJECTS_PER_POINT) {
        InsertMapObjectAt(rx, ry, rz, Position, Object);
        return;
    }
    // The field is full and the object belongs above its whole stack, so it is not stored. A
    // monster is reported as off the map; anything else is dropped silently.
    if (IsMonster(Object)) ReportCreatureOffMap(static_cast<std::uint32_t>(Object.Data));
}
PASS_ON(rx, ry)

void InsertMapObjectAt(int rx, int ry, int rz, int Position, const TObject& Object) try {
    TMapPoint& Point = GetMapPoint(rx, ry, rz);
    CHECK_AS(In(Position, 0, OBJECTS_PER_POINT - 1), "In(Position,0,OBJECTS_PER_POINT-1)", Position);
    // A position equal to the count appends; a larger one would leave a gap in the stack.
    CHECK_AS(Position <= Point.getObjectCount(), "Position<=Point.getObjectCount()", Position);
    CheckKnownType(Object);
    const int Count = Point.getObjectCount();
    // On a full field the top object is pushed out; a monster pushed out no longer stands on the map.
    if (Count == OBJECTS_PER_POINT && IsMonster(Point.getObject(OBJECTS_PER_POINT - 1))) {
        ReportCreatureOffMap(static_cast<std::uint32_t>(Point.getObject(OBJECTS_PER_POINT - 1).Data));
    }
    // The number of objects that stay. On a full field it is one less than the capacity, so the
    // shift overwrites the top object.
    const int Moved = Count < OBJECTS_PER_POINT - 1 ? Count : OBJECTS_PER_POINT - 1;
    if (Count < OBJECTS_PER_POINT) Point.setObjectCount(Count + 1);
    // Runs from the top down so that no object is overwritten before it is copied. With three
    // objects and Position 1, slot 2 moves to 3 and slot 1 to 2.
    for (int k = Moved - 1; k >= Position; --k) Point.getObject(k + 1) = Point.getObject(k);
    Point.getObject(Position) = Object;
    SortPoint(Point);
}
PASS_ON(Position)

void AppendMapObject(int rx, int ry, int rz, const TObject& Object) try {
    const TMapPoint& Point = GetMapPoint(rx, ry, rz);
    const int Count = Point.getObjectCount();
    // Unlike an insert at a position, appending never pushes an object out: a full field is an
    // error. The object's class is not considered either.
    if (Count >= OBJECTS_PER_POINT)
        THROW_ERROR("too many objects on map point", TooManyObjectsReason(Count, rx, ry, rz));
    InsertMapObjectAt(rx, ry, rz, Count, Object);
}
PASS_ON(rx, ry)

void DeleteMapObject(int rx, int ry, int rz, int Position) try {
    TMapPoint& Point = GetMapPoint(rx, ry, rz);
    CHECK_AS(In(Position, 0, Point.getObjectCount() - 1), "In(Position,0,Point.getObjectCount()-1)", Position);
    const int Count = Point.getObjectCount();
    // Closes the gap from the bottom up: with four objects and Position 1, slot 2 moves to 1 and 3
    // to 2, and the smaller count then empties slot 3. A deleted creature is not reported here.
    for (int k = Position; k < Count - 1; ++k) Point.getObject(k) = Point.getObject(k + 1);
    Point.setObjectCount(Count - 1);
    SortPoint(Point);
}
PASS_ON(Position)

void ChangeMapObject(int rx, int ry, int rz, int Position, const TObject& Object) try {
    TMapPoint& Point = GetMapPoint(rx, ry, rz);
    CHECK_AS(In(Position, 0, Point.getObjectCount() - 1), "In(Position,0,Point.getObjectCount()-1)", Position);
    CheckKnownType(Object);
    // The new object keeps the old slot even if its class differs; sorting rebuilds only the draw
    // order and hook state. A replaced creature is not reported.
    Point.getObject(Position) = Object;
    SortPoint(Point);
}
PASS_ON(Position)

void SortMapObjects(int rx, int ry, int rz) try { SortPoint(GetMapPoint(rx, ry, rz)); }
PASS_ON(rx, ry)

void ClearMapField(int rx, int ry, int rz, bool ClearEffects) try {
    TMapPoint& Point = GetMapPoint(rx, ry, rz);
    for (int Slot = 0; Slot < Point.getObjectCount(); ++Slot) {
        const TObject& Object = Point.getObject(Slot);
        // Reports any creature, not just monsters, and does so while the objects are still on the
        // field.
        if (IsCreature(Object)) ReportCreatureOffMap(static_cast<std::uint32_t>(Object.Data));
    }
    Point.setObjectCount(0);
    if (!ClearEffects) return;
    // Frees from the head of the list; the loop ends only because FreeEffect moves the head on to
    // the next entry.
    while (Point.getEffectNumber() != -1) {
        CHECK_AS(Effects[Point.getEffectNumber()].Status != 0, "Effects[Point.getEffectNumber()].Status!=0",
                 Point.getEffectNumber());
        FreeEffect(Point.getEffectNumber());
    }
}
PASS_ON(rx, ry)

void ClearMap() try {
    // Goes by number, so it does not need the index matrix. Unlike ClearMapField it reports no
    // creatures. The list heads must be reset here because FreeAllEffects leaves them alone.
    for (int Number = MapPoint_Low; Number <= MapPoint_High; ++Number) {
        TMapPoint& Point = MapPoints.at(Number);
        Point.setObjectCount(0);
        Point.setEffectNumber(-1);
    }
    FreeAllEffects();
}
PASS_ON()
