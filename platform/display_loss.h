// What the program does when its display goes away under it: the X server or the Wayland compositor ended or killed
// (a logout), or the program's connection to it cut (its window killed). Xlib's own answer ends the process at once,
// with nothing saved; SDL's Wayland driver turns the loss into a quit event, the player's own request to close.
#pragma once

struct SDL_Window;

// Lost runs once the connection to the display is found broken, on the thread that found it, with the display's
// name; it must not touch the display. The process then ends with the exit code it returns. Call before the video
// system starts: on an X display Xlib's handler is taken over before the first connection is made, so that a loss
// during the start ends the same way.
void EndWhenTheDisplayIsLost(int (*Lost)(const char* DisplayName));
// The descriptor of the connection to the display Window is on (an X server's, a Wayland compositor's); -1 where
// there is none.
int DisplayConnectionOf(SDL_Window* Window);
// Where the program cuts its own connection to the display (it took too long to answer at the end), the loss that
// follows runs End in Lost's place. Safe on any thread.
void EndTheNextDisplayLossWith(int (*End)(const char* DisplayName));
// On an X display, a request that the X server refuses (a protocol error) is told once for each kind on the error
// stream, and the program goes on, where Xlib's own answer would end it.
//
// Once the video system runs: the display Window is on is watched, where the start could not (a Wayland
// compositor, an X display whose library was not there before the video system loaded it).
void WatchTheDisplayOf(SDL_Window* Window);
// For the video system's quit event: where it came from a lost connection to the watched Wayland compositor, Lost
// runs and the process ends; otherwise it returns, and the event is a request to close.
void EndIfTheDisplayIsLost();
