#include "platform/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlibint.h>
#endif

namespace {
// Set on the main thread, changed by a watch on its own thread.
std::atomic<int (*)(const char* DisplayName)> WhenLost{nullptr};

[[noreturn]] void EndAsLost(const char* Name) {
    int ExitCode = 1;
    if (const auto Lost = WhenLost.load(); Lost != nullptr) ExitCode = Lost(Name);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(ExitCode);
}

#if defined(SDL_VIDEO_DRIVER_X11)
using TIOErrorHandler = int (*)(Display*);
using TSetIOErrorHandler = TIOErrorHandler (*)(TIOErrorHandler);
using TErrorHandler = int (*)(Display*, XErrorEvent*);
using TSetErrorHandler = TErrorHandler (*)(TErrorHandler);
using TGetErrorText = int (*)(Display*, int, char*, int);
bool XHandlerInstalled = false;
TSetErrorHandler SetErrorHandler = nullptr;
TGetErrorText GetErrorText = nullptr;

// The kinds of refused requests already told: the error, the request and its extension's minor number.
struct TRefusal {
    int Error, Request, Minor;
};
constexpr int TOLD_KINDS = 32;
TRefusal Told[TOLD_KINDS];
int ToldCount = 0;

// The major number of MIT-SHM on Shown, from the extensions Xlib has set up on the connection (the attach's own
// library sets it up before its first request): Xlib's record of the connection, whose header (Xlibint.h) the
// extension libraries are built on. 0 where it is not set up. Sends no request.
int SharedMemoryMajor(Display* Shown) {
    if (Shown == nullptr) return 0;
    for (const _XExtension* Extension = Shown->ext_procs; Extension != nullptr; Extension = Extension->next)
        if (Extension->name != nullptr && std::strcmp(Extension->name, "MIT-SHM") == 0)
            return Extension->codes.major_opcode;
    return 0;
}

int NoteRefusedRequest(Display* Shown, XErrorEvent* Error);

// A refused attach of shared memory (MIT-SHM's request 1) means that the server does not share the program's memory,
// whatever the error: BadAccess where it cannot reach the segment, BadRequest where it takes the extension from no
// client but a local one (a display forwarded by ssh, reached over TCP, or an untrusted client). SDL's handler for
// its attach takes only BadAccess as that answer, passes the rest to the handler it found (ours) and would then copy
// every frame through memory the server never attached: the window stays black. Handed to the handler that is set
// above ours as BadAccess, the refusal tells it what it waits for; false where no other handler is set above ours or
// it is not such a refusal.
bool PassedOnAsNoSharedMemory(Display* Shown, XErrorEvent* Error, int& Returned) {
    constexpr int SHM_ATTACH = 1, SHM_ATTACH_FD = 6;
    if (Error->error_code == BadAccess || SetErrorHandler == nullptr) return false;
    if (Error->minor_code != SHM_ATTACH && Error->minor_code != SHM_ATTACH_FD) return false;
    const int Major = SharedMemoryMajor(Shown);
    if (Major == 0 || Error->request_code != Major) return false;
    // The handler set now: Xlib called it, and it called ours.
    const TErrorHandler Current = SetErrorHandler(NoteRefusedRequest);
    SetErrorHandler(Current);
    if (Current == nullptr || Current == NoteRefusedRequest) return false;
    XErrorEvent AsNoAccess = *Error;
    AsNoAccess.error_code = BadAccess;
    Returned = Current(Shown, &AsNoAccess);
    return true;
}

// Xlib calls this for every request the X server refuses, from within whatever call waited for the answer (SDL's,
// Mesa's, ours); its own would end the process. A refusal is the request's alone: the connection stays, and the
// program goes on without what the request would have done, so it is told once for each kind and play goes on.
// Nothing here may send a request.
int NoteRefusedRequest(Display* Shown, XErrorEvent* Error) {
    if (int Returned = 0; PassedOnAsNoSharedMemory(Shown, Error, Returned)) return Returned;
    const TRefusal Kind{Error->error_code, Error->request_code, Error->minor_code};
    for (int Index = 0; Index < ToldCount; ++Index)
        if (Told[Index].Error == Kind.Error && Told[Index].Request == Kind.Request && Told[Index].Minor == Kind.Minor)
            return 0;
    if (ToldCount == TOLD_KINDS) return 0;
    Told[ToldCount++] = Kind;
    char Text[128] = "unknown error";
    if (GetErrorText != nullptr) GetErrorText(Shown, Kind.Error, Text, sizeof Text);
    const char* Name = Shown != nullptr && DisplayString(Shown) != nullptr ? DisplayString(Shown) : "";
    std::fprintf(stderr,
                 "The X display %s refused a request of the client (request %d.%d): %s. The game goes on; should the "
                 "window look wrong, move or resize it.\n",
                 Name, Kind.Request, Kind.Minor, Text);
    std::fflush(stderr);
    return 0;
}

// Ours is the base handler: SDL and Mesa set theirs for a while around some requests and put back the one they
// found. SDL's video system keeps one of its own under them from its start to its end, which on the first refusal
// puts the desktop's display mode back, full screen or not, then calls the one it found, Xlib's, which ends the
// process: ours takes its place too, each time a window of the program is watched.
void TakeRefusals() {
    if (SetErrorHandler != nullptr) SetErrorHandler(NoteRefusedRequest);
}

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
    SetErrorHandler = reinterpret_cast<TSetErrorHandler>(dlsym(Library, "XSetErrorHandler"));
    GetErrorText = reinterpret_cast<TGetErrorText>(dlsym(Library, "XGetErrorText"));
    TakeRefusals();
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
    WhenLost.store(Lost);
#if defined(SDL_VIDEO_DRIVER_X11)
    // Loaded here where SDL would load it a moment later: its first connection already has the handler.
    if (XDriverMayRun()) InstallXHandler(0);
#endif
}

int DisplayConnectionOf(SDL_Window* Window) {
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(Info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    if (Info.subsystem == SDL_SYSWM_WAYLAND) {
        // From the library SDL has loaded, as the look at its failure.
        using TGetDescriptor = int (*)(struct wl_display*);
        void* Library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (Library == nullptr) return -1;
        const auto Get = reinterpret_cast<TGetDescriptor>(dlsym(Library, "wl_display_get_fd"));
        dlclose(Library);
        return Get != nullptr ? Get(Info.info.wl.display) : -1;
    }
#endif
    return -1;
}

void EndTheNextDisplayLossWith(int (*End)(const char* DisplayName)) { WhenLost.store(End); }

void WatchTheDisplayOf(SDL_Window* Window) {
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || Window == nullptr) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Looked up in the process, never loaded, as the keyboard's watch does: SDL has libX11 there on an X display.
    if (std::strcmp(Driver, "x11") == 0) {
        InstallXHandler(RTLD_NOLOAD);
        TakeRefusals();
    }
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
