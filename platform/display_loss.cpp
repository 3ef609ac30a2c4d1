#include "platform/display_loss.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <dlfcn.h>
#endif

namespace {
int (*WhenLost)(const char* DisplayName) = nullptr;

#if defined(SDL_VIDEO_DRIVER_X11)
using TIOErrorHandler = int (*)(Display*);
using TSetIOErrorHandler = TIOErrorHandler (*)(TIOErrorHandler);

// Xlib calls this when the connection breaks and ends the process itself if it returns: it never returns. The
// connection is dead and Xlib's lock on it may be held, so nothing here or in Lost may ask the display for anything.
int EndOnLostDisplay(Display* Shown) {
    const char* Name = Shown != nullptr && DisplayString(Shown) != nullptr ? DisplayString(Shown) : "";
    int ExitCode = 1;
    if (WhenLost != nullptr) ExitCode = WhenLost(Name);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(ExitCode);
}
#endif
}  // namespace

void EndWhenTheDisplayIsLost(int (*Lost)(const char* DisplayName)) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || std::strcmp(Driver, "x11") != 0) return;
    // Looked up in the process, never loaded, as the keyboard's watch does: SDL has libX11 there on an X display.
    void* Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (Library == nullptr) return;
    const auto SetHandler = reinterpret_cast<TSetIOErrorHandler>(dlsym(Library, "XSetIOErrorHandler"));
    if (SetHandler == nullptr) return;
    WhenLost = Lost;
    SetHandler(EndOnLostDisplay);
#else
    (void)Lost;
#endif
}
