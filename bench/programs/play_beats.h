// The play that the in-world bench programs run around the client, on a beat of its own:
// - every second a fire effect on the field east of the player, every two seconds an arrow flying past and a damage
//   number rising over the player;
// - every three seconds the attack group's cooldown of two seconds and a spell's of two and a half;
// - every twelve seconds an answer of three parts from a speaker beside the player, paced as an NPC's answer;
// - every two seconds the player steps east or back west (walked ahead of the server, as the arrow keys do), while
//   the demo world's monsters wander.
#pragma once

#include <chrono>
#include <functional>

#include "tests/support/startup/shell_driver.h"

using TPlayClock = std::chrono::steady_clock;

// Plays until End, one pass of the client's loop at a time; AfterPass, when given, runs after each pass. Ends the
// process with 4 once the window has gone.
void Play(TShellDriver& Driver, TPlayClock::time_point End, const std::function<void()>& AfterPass = nullptr);
