// Moving the map window when the player steps to a neighbouring field or changes floor: map point numbers are
// rotated through the index matrix, so fields that stay in view keep their records and effects, and the records
// that leave at one edge come back empty at the opposite edge.
#pragma once

// Positive dx moves the contents east, positive dy south; the centre moves the other way.
void ScrollMap(int dx, int dy);
// Positive dz moves the contents to higher window floors; the centre is left to the caller.
void ChangeMapFloor(int dz);

void ShiftMapContentWest();
void ShiftMapContentEast();
void ShiftMapContentNorth();
void ShiftMapContentSouth();
void ShiftMapFloorsUp();
void ShiftMapFloorsDown();
