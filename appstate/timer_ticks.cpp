#include "appstate/timer_ticks.h"

namespace {
int TimerTicks = 0;
}

int GetTimerTicks() { return TimerTicks; }

void CountTimerTick() { ++TimerTicks; }
