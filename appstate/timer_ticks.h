// The count of the control layer's 100 ms ticks, which every layer may read.
#pragma once

// Ticks since program start.
int GetTimerTicks();
// The tick's first step.
void CountTimerTick();
