// The size the display server gives a window, where SDL's own record of it can be wrong.
#pragma once

struct SDL_Window;

// SDL records a full-screen switch as done once it has asked for it; an X display without a window manager leaves
// the window as it was, and SDL keeps the size it asked for. Width and Height become the size the X server gives
// Window; false, with both left as they were, where Window is on no X display or the server cannot tell.
bool ReadDisplayedWindowSize(SDL_Window* Window, int& Width, int& Height);

// The depth in bits per pixel that the X server gives Window, which SDL does not tell where it knows no pixel format
// for it (an 8-bit screen); 0 where Window is on no X display or the server cannot tell.
int ReadDisplayedWindowDepth(SDL_Window* Window);

// Where the X server shows the top left corner of Window's frame on the screen: of the window that a window manager put
// around it, or of Window itself where none did. SDL's record of a window's place is its client area's, and lags the
// server's while events wait; it also misses a first move to 0,0. False, with x and y left as they were, where Window
// is on no X display or the server cannot tell. Asks the server: never for a display that may not answer.
bool ReadDisplayedFramePosition(SDL_Window* Window, int& x, int& y);
