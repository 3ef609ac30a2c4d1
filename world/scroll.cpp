/*
 * Moves the map window by rotating point numbers in the index matrix, one row, column or floor
 * stack at a time. Each shift saves the number that falls off one edge, moves the others by one
 * cell, puts the saved number in at the opposite edge and clears that field. ScrollMap and
 * ChangeMapFloor repeat these single shifts for the distance asked.
 */
#include "world/scroll.h"

#include "world/map.h"

namespace {

MapPoint Cell(int rx, int ry, int rz) { return MapPoint(&MapIndexMatrix.at(rx, ry, rz)); }

// Floors that underground lie three to five above the player and are not shown there.
constexpr int FIRST_HIDDEN_FLOOR = 5;

}  // namespace

void ShiftMapContentWest() try {
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            // Saved first because the loop overwrites this cell. Numbers 7, 8, 9 become 8, 9, 7,
            // so no number is lost or held twice.
            const int Kept = Cell(0, ry, rz);
            for (int rx = 0; rx < MAPSIZE_X - 1; ++rx) Cell(rx, ry, rz) = Cell(rx + 1, ry, rz);
            Cell(MAPSIZE_X - 1, ry, rz) = Kept;
            // Clearing must follow the rotation: only now do these coordinates name the recycled
            // record.
            ClearMapField(MAPSIZE_X - 1, ry, rz, true);
        }
}
PASS_ON()

void ShiftMapContentEast() try {
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            const int Kept = Cell(MAPSIZE_X - 1, ry, rz);
            // Runs from the high end down, so each cell is read before it is overwritten;
            // ascending order would copy column 0 across the row.
            for (int rx = MAPSIZE_X - 1; rx > 0; --rx) Cell(rx, ry, rz) = Cell(rx - 1, ry, rz);
            Cell(0, ry, rz) = Kept;
            ClearMapField(0, ry, rz, true);
        }
}
PASS_ON()

void ShiftMapContentNorth() try {
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx) {
            const int Kept = Cell(rx, 0, rz);
            for (int ry = 0; ry < MAPSIZE_Y - 1; ++ry) Cell(rx, ry, rz) = Cell(rx, ry + 1, rz);
            Cell(rx, MAPSIZE_Y - 1, rz) = Kept;
            ClearMapField(rx, MAPSIZE_Y - 1, rz, true);
        }
}
PASS_ON()

void ShiftMapContentSouth() try {
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx) {
            const int Kept = Cell(rx, MAPSIZE_Y - 1, rz);
            for (int ry = MAPSIZE_Y - 1; ry > 0; --ry) Cell(rx, ry, rz) = Cell(rx, ry - 1, rz);
            Cell(rx, 0, rz) = Kept;
            ClearMapField(rx, 0, rz, true);
        }
}
PASS_ON()

void ShiftMapFloorsUp() try {
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            const int Kept = Cell(rx, ry, MAPSIZE_Z - 1);
            for (int rz = MAPSIZE_Z - 1; rz > 0; --rz) Cell(rx, ry, rz) = Cell(rx, ry, rz - 1);
            Cell(rx, ry, 0) = Kept;
            ClearMapField(rx, ry, 0, true);
        }
}
PASS_ON()

void ShiftMapFloorsDown() try {
    for (int rx = 0; rx < MAPSIZE_X; ++rx)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            const int Kept = Cell(rx, ry, 0);
            for (int rz = 0; rz < MAPSIZE_Z - 1; ++rz) Cell(rx, ry, rz) = Cell(rx, ry, rz + 1);
            Cell(rx, ry, MAPSIZE_Z - 1) = Kept;
            ClearMapField(rx, ry, MAPSIZE_Z - 1, true);
        }
}
PASS_ON()

void ScrollMap(int dx, int dy) try {
    MapCenterX -= dx;
    MapCenterY -= dy;
    // For each axis at most one of the two loops runs: dx = 1 gives one shift east and none west,
    // and dx = 0 gives neither.
    for (int Step = 0; Step < dx; ++Step) ShiftMapContentEast();
    for (int Step = 0; Step < -dx; ++Step) ShiftMapContentWest();
    for (int Step = 0; Step < dy; ++Step) ShiftMapContentSouth();
    for (int Step = 0; Step < -dy; ++Step) ShiftMapContentNorth();
}
PASS_ON(dx, dy)

void ChangeMapFloor(int dz) try {
    for (int Step = 0; Step < dz; ++Step) ShiftMapFloorsUp();
    for (int Step = 0; Step < -dz; ++Step) ShiftMapFloorsDown();
    if (dz <= 0) return;
    // After an upward shift, contents that reached the hidden floors are emptied: with dz = 1,
    // what lay on floor 4 is now on 5 and is cleared, while floors 1 to 4 keep what moved there.
    for (int rz = FIRST_HIDDEN_FLOOR; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) ClearMapField(rx, ry, rz, true);
}
PASS_ON(dz)
