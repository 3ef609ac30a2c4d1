// The displays the program's window may go to where the user names no video driver.
#pragma once
#include <string>

// Where neither SDL_VIDEODRIVER nor SDL's hint names a video driver, limits SDL to the drivers that show a window to
// someone (an X server, a Wayland compositor, the console's graphics device): without a display SDL would take one
// that draws into memory only, and the program would run where nobody sees it. Answers whether it limited them.
// Call before the video system starts.
bool LimitVideoToDisplays();
// Starts SDL's video system, keeping what the display libraries write on the error stream meanwhile in Said (Xlib
// writes there the X server's reason for refusing the connection), which goes on to the error stream as well.
bool StartVideoSystem(std::string& Said);
// For the player, when none of those drivers could start: what was tried and what would help; where an X server
// takes connections at DISPLAY but refused this program, that it refused and its reason (from Said).
std::string NoDisplayText(const std::string& Said);
// For the player, when the video driver named in SDL_VIDEODRIVER or SDL's hint could not start: what was asked for
// and why it failed (Reason, SDL's error; the X server's own reason from Said where it refused the connection).
std::string NamedDriverFailureText(const std::string& Reason, const std::string& Said);
