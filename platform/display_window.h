// The size the display server gives a window, where SDL's own record of it can be wrong; and the one way a window is
// shown.
#pragma once

struct SDL_Window;

// SDL records a full-screen switch as done once it has asked for it; an X display without a window manager leaves
// the window as it was, and SDL keeps the size it asked for. Width and Height become the size the X server gives
// Window; false, with both left as they were, where Window is on no X display or the server cannot tell.
bool ReadDisplayedWindowSize(SDL_Window* Window, int& Width, int& Height);

// The depth in bits per pixel that the X server gives Window, which SDL does not tell where it knows no pixel format
// for it (an 8-bit screen); 0 where Window is on no X display or the server cannot tell.
int ReadDisplayedWindowDepth(SDL_Window* Window);

// The one way a window is shown (tools/check-descriptor-waits fails on an SDL_ShowWindow elsewhere, and on a window
// made without SDL_WINDOW_HIDDEN, which SDL shows at once). SDL 2.26 shows an X window by mapping it and then waiting
// without bound for the server's word that it is mapped; under a window manager the map goes to the manager, and the
// word comes only once the manager maps it. A manager that is frozen, busy or caught in its own start would hold the
// program there past any signal, the display itself answering all along. Here the window is mapped first and the
// wait is the program's own: after 5 seconds the error stream says what it waits for, and a termination signal ends
// the wait (left for the main loop); once the program ends on a signal it waits for no manager. The map is asked for
// again each second: a request the manager took dies with it, and the one that takes its place, or none, shows the
// window. Elsewhere (Wayland, the offscreen driver) SDL shows the window as it does.
// True where the window is shown; false where a termination signal came first and the window is not shown yet.
bool ShowWindowOnDisplay(SDL_Window* Window);

// The one way a window is restored (tools/check-descriptor-waits fails on an SDL_RestoreWindow elsewhere): SDL 2.26
// restores a minimised X window by mapping it and waiting as SDL_ShowWindow does, and a minimised window is unmapped.
// Here the map and its wait are ShowWindowOnDisplay's. True where the window is restored; false where a termination
// signal came first (or the program ends on one: the window is left as it is).
bool RestoreWindowOnDisplay(SDL_Window* Window);
