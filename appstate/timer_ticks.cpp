/*
 * Counts ticks and, between BeginTickWatch and EndTickWatch, keeps the earliest tick named as a
 * picture change.
 */
#include "appstate/timer_ticks.h"

#include <algorithm>
#include <climits>

namespace {
int TimerTicks = 0;
bool Watching = false;
int NextPictureChange = INT_MAX;
}  // namespace

int GetTimerTicks() {
    // Read at tick 41, this lowers the answer to at most 42.
    if (Watching) NextPictureChange = std::min(NextPictureChange, TimerTicks + 1);
    return TimerTicks;
}

void CountTimerTick() { ++TimerTicks; }

void BeginTickWatch() {
    // Forgets earlier notes, so watches cannot be nested.
    NextPictureChange = INT_MAX;
    Watching = true;
}

int EndTickWatch() {
    Watching = false;
    return NextPictureChange;
}

int GetPictureTicks() { return TimerTicks; }

void NotePictureChangeAtTick(int Tick) {
    if (Watching) NextPictureChange = std::min(NextPictureChange, Tick);
}
