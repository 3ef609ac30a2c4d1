#include "platform/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {
int (*WhenLost)(const char* DisplayName) = nullptr;

[[noreturn]] void EndAsLost(const char* Name) {
    int ExitCode = 1;
    if (WhenLost != nullptr) ExitCode = WhenLost(Name);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(ExitCode);
}

#if defined(SDL_VIDEO_DRIVER_X11)
using TIOErrorHandler = int (*)(Display*);
using TSetIOErrorHandler = TIOErrorHandler (*)(TIOErrorHandler);
bool XHandlerInstalled = false;

// Xlib calls this when the connection breaks and ends the process itself if it returns: it never returns. The
// connection is dead and Xlib's lock on it may be held, so nothing here or in Lost may ask the display for anything.
int EndOnLostDisplay(Display* Shown) {
    EndAsLost(Shown != nullptr && DisplayString(Shown) != nullptr ? DisplayString(Shown) : "");
}

// Flags: RTLD_NOLOAD to take the library only where it is in the process already.
void InstallXHandler(int Flags) {
    if (XHandlerInstalled) return;
    void* Library = dlopen("libX11.so.6", RTLD_LAZY | Flags);
    if (Library == nullptr) return;
    const auto SetHandler = reinterpret_cast<TSetIOErrorHandler>(dlsym(Library, "XSetIOErrorHandler"));
    if (SetHandler == nullptr) return;
    SetHandler(EndOnLostDisplay);
    XHandlerInstalled = true;
}

// Whether SDL may take its x11 driver: an X display is named, and no video driver that is not x11.
bool XDriverMayRun() {
    const char* Display = std::getenv("DISPLAY");
    if (Display == nullptr || *Display == 0) return false;
    const char* Named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return Named == nullptr || *Named == 0 || SDL_strcasestr(Named, "x11") != nullptr;
}
#endif

// The window whose Wayland connection is watched, by its number (a window gone finds none), and the compositor's name.
Uint32 WatchedWindow = 0;
std::string WaylandName;

// libwayland's look at a connection's failure, from the library SDL has loaded; looked up at each use, since SDL
// unloads it when its video system ends.
using TWaylandError = int (*)(struct wl_display*);
TWaylandError WaylandErrorCall() {
    void* Library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (Library == nullptr) return nullptr;
    const auto Call = reinterpret_cast<TWaylandError>(dlsym(Library, "wl_display_get_error"));
    dlclose(Library);  // the reference just taken; SDL's own keeps it loaded
    return Call;
}

// The Wayland connection Window is on; null on any other display.
struct wl_display* WaylandDisplayOf(SDL_Window* Window) {
    if (Window == nullptr) return nullptr;
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
    return Info.info.wl.display;
}
}  // namespace

void EndWhenTheDisplayIsLost(int (*Lost)(const char* DisplayName)) {
    WhenLost = Lost;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Loaded here where SDL would load it a moment later: its first connection already has the handler.
    if (XDriverMayRun()) InstallXHandler(0);
#endif
}

void WatchTheDisplayOf(SDL_Window* Window) {
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || Window == nullptr) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Looked up in the process, never loaded, as the keyboard's watch does: SDL has libX11 there on an X display.
    if (std::strcmp(Driver, "x11") == 0) InstallXHandler(RTLD_NOLOAD);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (std::strcmp(Driver, "wayland") != 0 || WaylandDisplayOf(Window) == nullptr) return;
    WatchedWindow = SDL_GetWindowID(Window);
    const char* Name = std::getenv("WAYLAND_DISPLAY");
    WaylandName = Name != nullptr && *Name != 0 ? Name : "wayland-0";
#endif
}

void EndIfTheDisplayIsLost() {
    // SDL sends its quit event once the connection failed (the compositor closed its end, or refused the program
    // with a protocol error); libwayland keeps the failure, which no request to close leaves. A connection never
    // comes back from it: every later request fails.
    if (WatchedWindow == 0) return;
    struct wl_display* Display = WaylandDisplayOf(SDL_GetWindowFromID(WatchedWindow));
    const TWaylandError Error = Display != nullptr ? WaylandErrorCall() : nullptr;
    if (Error == nullptr || Error(Display) == 0) return;
    EndAsLost(WaylandName.c_str());
}
