// Giving up the processor for a while, with a seam through which tests see the sleeps instead.
#pragma once
#include <functional>

// Sleeps whole milliseconds; 0 only yields.
void SleepMilliseconds(int Milliseconds);

// Replaces the sleep; an empty function restores the real one.
void SetSleepForTests(std::function<void(int)> Sleep);
