#include "foundation/clock.h"

#include <algorithm>
#include <cstdint>

#include "foundation/error.h"
#include "foundation/numeric.h"

namespace {
// Taken during static initialisation, before any window exists.
const std::uint64_t StartTime = GetMonotonicMilliseconds();

bool Watching = false;
std::int64_t WatchStart = 0;
std::int64_t NextPictureChange = INT64_MAX;
bool InArea = false;
bool AreaTaken = false;  // the frame's one area is watched or was
TWatchedArea Area;

// Where a time read or named while composing counts: the area's while its drawing runs, the rest's otherwise.
std::int64_t& NextChangeHere() { return InArea ? Area.NextChange : NextPictureChange; }
}  // namespace

std::int64_t GetMilliseconds() {
    const std::int64_t Now = GetPictureMilliseconds();
    if (Watching) NextChangeHere() = std::min(NextChangeHere(), WatchStart);
    return Now;
}

void BeginClockWatch() {
    WatchStart = GetPictureMilliseconds();
    NextPictureChange = INT64_MAX;
    Watching = true;
    InArea = false;
    AreaTaken = false;
    Area = {};
}

std::int64_t EndClockWatch() {
    Watching = false;
    // An area whose drawing did not end (it threw) is not known to have been drawn whole: it counts as the rest.
    if (InArea) {
        NextPictureChange = std::min(NextPictureChange, Area.NextChange);
        Area = {};
        InArea = false;
    }
    return NextPictureChange;
}

void BeginAreaClockWatch(int X, int Y, int Width, int Height) {
    if (!Watching || AreaTaken) return;
    AreaTaken = true;
    InArea = true;
    Area = {X, Y, Width, Height, INT64_MAX};
}

void EndAreaClockWatch() { InArea = false; }

TWatchedArea GetWatchedArea() { return Area; }

void NotePictureChangeAt(std::int64_t Time) {
    if (Watching) NextChangeHere() = std::min(NextChangeHere(), Time);
}

std::int64_t HoldPictureChanges() {
    const std::int64_t Held = NextChangeHere();
    NextChangeHere() = INT64_MAX;
    return Held;
}

void ReleasePictureChanges(std::int64_t Held, bool Shown) {
    NextChangeHere() = Shown ? std::min(Held, NextChangeHere()) : Held;
}

std::int64_t GetPictureMilliseconds() try {
    const auto Difference = static_cast<std::int64_t>(GetMonotonicMilliseconds() - StartTime);
    if (Difference < 0) THROW_ERROR("Olvek was running too long", "");
    return Difference;
}
PASS_ON()
