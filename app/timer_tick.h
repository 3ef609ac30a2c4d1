// The control layer's 100 ms tick: the connect time-out and the watch over the game connection.
#pragma once

constexpr int CONNECTION_LOST_MILLISECONDS = 60000;

// Ticks since program start.
int GetTimerTicks();
// 0 or 1, changing every third tick: 300 ms on, 300 ms off.
int GetBlinkPhase();
void HandleTimerTick();
