/*
 * Sets a tick count until which new console tabs stay unselected.
 */
#include "appstate/console_hold_off.h"

#include "appstate/timer_ticks.h"

namespace {
constexpr int HOLD_OFF_TICKS = 50;
}

int ConsoleQuietUntil = 0;

void HoldConsoleTabsBack() { ConsoleQuietUntil = GetTimerTicks() + HOLD_OFF_TICKS; }
