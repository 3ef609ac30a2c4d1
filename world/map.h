// The map window around the player: its field records and their object stacks in draw order, the program-wide
// object iterator, and the conversion between window and world coordinates.
#pragma once
#include <cstdint>
#include <functional>

#include "foundation/container.h"
#include "world/object.h"

constexpr int MAPSIZE_X = 18;
constexpr int MAPSIZE_Y = 14;
constexpr int MAPSIZE_Z = 8;
constexpr int OBJECTS_PER_POINT = 10;
constexpr int MAP_POINTS = MAPSIZE_X * MAPSIZE_Y * MAPSIZE_Z;

// The player's field in the window; its floor is the floor offset.
constexpr int MAP_CENTER_RX = 8;
constexpr int MAP_CENTER_RY = 6;

// Creatures from this id up are monsters and NPCs, which the window reports when they are pushed off a full field.
constexpr std::uint32_t FIRST_MONSTER_ID = 0x40000000;

// One field of the window: a stack of objects (slot 0 at the bottom) with its draw order, and the head of the
// field's effect list in the effect pool.
class TMapPoint {
public:
    int getObjectCount() const { return m_ObjectCount; }
    // Lowering the count empties the slots that leave the stack, so their animations are let go.
    void setObjectCount(int Count);
    const TObject& getObject(int Index) const;
    TObject& getObject(int Index);
    int getDrawOrder(int Index) const;
    void setDrawOrder(int Index, int Slot);
    int getEffectNumber() const;
    void setEffectNumber(int EffectNumber);

private:
    int m_ObjectCount = 0;
    int m_DrawOrder[OBJECTS_PER_POINT] = {};
    TObject m_Objects[OBJECTS_PER_POINT];
    int m_EffectNumber = -1;
};

// Bounds of the map point numbers, taken from the point array when the program starts.
extern int MapPoint_Low;
extern int MapPoint_High;

// One cell of the index matrix: every read and write of the map point number it holds is checked against the
// bounds, so a scroll or floor change that went wrong is caught at the cell, not at a far later field access.
class MapPoint {
public:
    explicit MapPoint(int* pOrigValue);
    MapPoint(const MapPoint& Other);
    MapPoint& operator=(const MapPoint& Other);
    MapPoint& operator=(int NewValue);
    // Read on every field access: the bounds test stays inline, the failure's report out of line.
    operator int() const {
        const int Value = *pValue;
        return Value >= MapPoint_Low && Value <= MapPoint_High ? Value : checkedValue();
    }

private:
    int checkedValue() const;  // fails on a value out of bounds

    int* pValue = nullptr;  // a cell of MapIndexMatrix, which lives as long as the program
};

extern TRangeArray<TMapPoint> MapPoints;
extern TRangeMatrix3D<int> MapIndexMatrix;

// Absolute coordinates of the player's field.
extern int MapCenterX;
extern int MapCenterY;
extern int MapCenterZ;

// The operation through which the window tells the creature table that a creature has left it.
using TCreatureRemoval = std::function<void(std::uint32_t CreatureID)>;

// Fills the index matrix in its first arrangement, empties the window and the effect pool, puts the centre at
// (0, 0, 0) and ends any object iteration.
void InitMapWindow();
// Without a registered operation creatures leave the window unreported.
void SetCreatureRemoval(TCreatureRemoval Operation);

void GetMapCenter(int& x, int& y, int& z);
int GetMapFloorOffset();
void WindowToAbsolute(int& x, int& y, int& z);
void AbsoluteToWindow(int& x, int& y, int& z);  // no range test: the result may lie outside the window

// The map point number of a window field, and its record.
int GetMapPointNumber(int rx, int ry, int rz);
TMapPoint& GetMapPoint(int rx, int ry, int rz);

// One iteration at a time for the whole program: a new GetFirstMapObject ends the one in progress. Both return
// the empty object past the last object.
TObject GetFirstMapObject(int rx, int ry, int rz);
TObject GetNextMapObject();

TObject GetMapObject(int rx, int ry, int rz, int Position);
void InsertMapObject(int rx, int ry, int rz, const TObject& Object);
void InsertMapObjectAt(int rx, int ry, int rz, int Position, const TObject& Object);
void AppendMapObject(int rx, int ry, int rz, const TObject& Object);
void DeleteMapObject(int rx, int ry, int rz, int Position);
void ChangeMapObject(int rx, int ry, int rz, int Position, const TObject& Object);
void SortMapObjects(int rx, int ry, int rz);
void ClearMapField(int rx, int ry, int rz, bool ClearEffects);
void ClearMap();
