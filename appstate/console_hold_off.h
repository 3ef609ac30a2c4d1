// How long a channel tab the console opens stays in the background: set when the console is built and again when
// the player enters the world, so the channels reopened then do not take the selection.
#pragma once

// A count of the 100 ms ticks (GetTimerTicks); until it is reached a new tab is not selected.
extern int ConsoleQuietUntil;
// The hold-off from now: 50 ticks, five seconds.
void HoldConsoleTabsBack();
