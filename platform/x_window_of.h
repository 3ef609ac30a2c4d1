// The X display and X window beneath an SDL window, for the platform's own code that speaks to the X server (compiled
// file by file, beside X's headers).
#pragma once

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
// Window's X display and X window; false where Window is on no X display.
bool OnXDisplay(SDL_Window* Window, Display*& Shown, ::Window& Inner);
#endif
