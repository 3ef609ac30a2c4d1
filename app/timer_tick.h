// The control layer's 100 ms tick: the hover tooltip, the held left button's repeat, the ageing of bubbles, texts
// and effects, the connect time-out, the toolkit's timers, the periodic actions and the watch over the game
// connection.
#pragma once
#include <cstdint>
#include <functional>

#include "appstate/timer_ticks.h"

constexpr int CONNECTION_LOST_MILLISECONDS = 60000;
constexpr int HOVER_TICKS = 10;            // the pointer rests 1 s before a tooltip shows
constexpr int LONG_PRESS_TICKS = 7;        // a held left button repeats from the 7th tick on
constexpr int LONG_PRESS_CODE = 6;         // the wheel code a held left button repeats
constexpr int LOW_LAG_MILLISECONDS = 200;  // latencies from here are "Medium lag"
constexpr int HEAVY_LAG_MILLISECONDS = 500;

// 0 or 1, changing every third tick: 300 ms on, 300 ms off. Drawing that shows it is drawn again on the change.
int GetBlinkPhase();
// One tick: it asks for a frame where it changed something shown.
void HandleTimerTick();

// An action the tick runs every Interval ticks (once, when OneShot), first Interval ticks from now.
void RegisterPeriodicAction(std::int64_t Interval, std::function<void()> Action, bool OneShot);
// Runs the due actions for the tick count Now, in the order they were registered; answers whether any ran.
bool RunDueTimers(std::int64_t Now);
// The latency's tooltip text.
const char* GetLagText(int Latency);
