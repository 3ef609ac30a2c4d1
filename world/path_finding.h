// The player's path toward the walk destination: a search over the automap around the player that writes up to
// ten steps into the player's step queue.
#pragma once

// How far the search looks in x and in y from the start.
constexpr int PATH_SEARCH_RANGE = 110;

// Results of FindPath.
enum : int {
    PATH_NO_WAY = -4,         // the search never reached the start
    PATH_OUT_OF_RANGE = -3,   // the destination lies beyond the search range
    PATH_GO_DOWNSTAIRS = -2,  // the destination lies on a lower floor
    PATH_GO_UPSTAIRS = -1,    // the destination lies on a higher floor
    PATH_NOTHING = 0,         // nothing to walk
    PATH_COMPLETE = 1,        // the steps reach the destination, or the field before a blocked one
    PATH_PARTIAL = 2,         // the steps are the first part of a longer way
};

// Reads the destination and its two flags from the walk state; writes PlayerSteps and PlayerStepCount. Where it
// writes no steps it leaves PlayerStepCount alone, except that a single step onto a blocked destination that
// need not be reached gives a count of 0.
int FindPath(int StartX, int StartY, int StartZ);
