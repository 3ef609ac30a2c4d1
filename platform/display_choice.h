// The displays the program's window may go to where the user names no video driver.
#pragma once
#include <string>

// Where neither SDL_VIDEODRIVER nor SDL's hint names a video driver, limits SDL to the drivers that show a window to
// someone (an X server, a Wayland compositor, the console's graphics device): without a display SDL would take one
// that draws into memory only, and the program would run where nobody sees it. Answers whether it limited them.
// Call before the video system starts.
bool LimitVideoToDisplays();
// Before the video system starts: the display server SDL would connect to (the first of the drivers it tries whose
// server takes connections, reached by the roads and with the authorisation its library takes) must answer a
// connection of the program's own within a bound, as the display libraries wait for it without one; past a few
// seconds the error stream says that the start waits for it. Where it takes the connection and stays silent to the
// end, the text for the player: which display and what to do; otherwise empty. A termination signal ends the
// question, leaving the start to go on.
std::string UnansweringDisplayText();
// Whether UnansweringDisplayText found the display silent: nothing else can show there either (the error box).
bool DisplayFoundSilent();
// Starts SDL's video system, keeping what the display libraries write on the error stream meanwhile in Said (Xlib
// writes there the X server's reason for refusing the connection), which goes on to the error stream as well. SDL's
// own connection to the display is bounded as UnansweringDisplayText's question: told after a few seconds, and given
// up where the display has not answered it within the same bound (false then; UnansweredVideoStartText tells).
bool StartVideoSystem(std::string& Said);
// Where the last StartVideoSystem gave up on a display that did not answer SDL's connection: the text for the player,
// as UnansweringDisplayText's; otherwise empty.
std::string UnansweredVideoStartText();
// For the player, when none of those drivers could start: what was tried and what would help; where an X server
// takes connections at DISPLAY but refused this program, that it refused and its reason (from Said).
std::string NoDisplayText(const std::string& Said);
// For the player, when the video driver named in SDL_VIDEODRIVER or SDL's hint could not start: what was asked for
// and why it failed (Reason, SDL's error; the X server's own reason from Said where it refused the connection).
std::string NamedDriverFailureText(const std::string& Reason, const std::string& Said);

// How the display server of the program's window answered a connection of the program's own.
enum class EDisplayAnswer {
    NONE,      // the window is on no display server (a driver that draws into memory), or the video system has not
               // started to connect
    ANSWERED,  // within the bound, a refusal included, and a connection closed without a word (turned away)
    SILENT,    // it took the connection (or left it pending) and said nothing within the bound
    GONE,      // nothing takes connections there any more
};
// Asks the display server the video system connected to (or is connecting to) with a connection of its own, for at
// most BoundMilliseconds, signals or none, and gives its name (DISPLAY's or WAYLAND_DISPLAY's value). Safe on any
// thread: it touches nothing of the video system.
EDisplayAnswer AskTheDisplayInUse(int BoundMilliseconds, std::string& Name);
// Where the video system's start is under way on the main thread (held there by the display), puts the error stream
// back and passes on what the display libraries wrote on it so far: for an end made on another thread.
void PassOnWhatTheVideoStartSaid();
