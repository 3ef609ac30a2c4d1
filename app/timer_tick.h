// The control layer's 100 ms tick: the connect time-out and the watch over the game connection.
#pragma once
#include "app/shared/timer_ticks.h"

constexpr int CONNECTION_LOST_MILLISECONDS = 60000;

void HandleTimerTick();
