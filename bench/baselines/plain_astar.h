// A textbook A* over the automap blocks, the yardstick of the player's path search: forward from the start,
// the same step costs (a field's speed, three times that for a diagonal step), stopping when it reaches the
// destination. It is told the smallest speed instead of scanning the window for it; its estimate is the Manhattan
// distance at that speed, and it keeps its nodes in a flat array over the search window.
#pragma once

// The number of steps of the path found, or -1 when there is none.
int PlainAStarSteps(int StartX, int StartY, int Z, int DestX, int DestY, int SmallestSpeed);
