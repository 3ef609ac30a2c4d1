// The control layer's 100 ms tick: the connect time-out, the watch over the game connection and the toolkit's
// object timers.
#pragma once
#include "app/shared/timer_ticks.h"

constexpr int CONNECTION_LOST_MILLISECONDS = 60000;

// 0 or 1, changing every third tick: 300 ms on, 300 ms off.
int GetBlinkPhase();
void HandleTimerTick();
