#include "platform/display_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/display_window_geometry.h"
#include "platform/termination_signals.h"
#include "platform/x_window_of.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
bool OnXDisplay(SDL_Window* Window, Display*& Shown, ::Window& Inner) {
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return false;
    Shown = Info.info.x11.display;
    Inner = Info.info.x11.window;
    return true;
}
#endif

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
using TGetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);

// Looked up in the process, never loaded, as the keyboard's watch does: SDL has libX11 there whenever it runs on an
// X display, the only time this is asked.
TGetWindowAttributes GetWindowAttributes() {
    static const TGetWindowAttributes Function = []() -> TGetWindowAttributes {
        void* Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (Library == nullptr) return nullptr;
        return reinterpret_cast<TGetWindowAttributes>(dlsym(Library, "XGetWindowAttributes"));
    }();
    return Function;
}

template <typename F>
F XFunction(const char* Name) {
    void* Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return Library != nullptr ? reinterpret_cast<F>(dlsym(Library, Name)) : nullptr;
}
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
// How long a window manager may take to show a window before the error stream says what the program waits for.
constexpr auto SHOW_TOLD_AFTER = std::chrono::seconds(5);
// How often the map is asked for again while the window is not shown. A map request goes to the window manager of
// the moment; where it dies or is replaced before it maps the window, the request is lost with it (a new manager
// takes on only the windows already mapped), and X tells no other client of a manager's going: one that takes no
// WM_S selection is known by nothing else. Asked again, the map goes to the manager there now, or, where none is,
// maps the window at once; a manager treats a request for a window it has not mapped yet as the first.
constexpr auto MAP_ASKED_AGAIN_AFTER = std::chrono::seconds(1);

Bool IsMapNotifyOf(Display*, XEvent* Event, XPointer Shown) {
    return Event->type == MapNotify && Event->xmap.window == *reinterpret_cast<Window*>(Shown) ? True : False;
}

// Maps Shown's Inner and waits until the server says it is mapped: false where a termination signal came first.
bool MappedUntilShown(Display* Shown, Window Inner) {
    using TMap = int (*)(Display*, Window);
    using TFlush = int (*)(Display*);
    using TCheckIfEvent = Bool (*)(Display*, XEvent*, Bool(*)(Display*, XEvent*, XPointer), XPointer);
    using TConnectionNumber = int (*)(Display*);
    static const TMap MapRaised = XFunction<TMap>("XMapRaised");
    static const TFlush Flush = XFunction<TFlush>("XFlush");
    static const TCheckIfEvent CheckIfEvent = XFunction<TCheckIfEvent>("XCheckIfEvent");
    static const TConnectionNumber Connection = XFunction<TConnectionNumber>("XConnectionNumber");
    const TGetWindowAttributes Attributes = GetWindowAttributes();
    if (MapRaised == nullptr || Flush == nullptr || CheckIfEvent == nullptr || Connection == nullptr ||
        Attributes == nullptr)
        return true;
    XWindowAttributes Read{};
    if (Attributes(Shown, Inner, &Read) == 0 || Read.map_state != IsUnmapped) return true;
    // A program that ends on the system's word waits on no window manager (the signal may be taken already).
    if (EndingOnTerminationSignal()) return false;
    MapRaised(Shown, Inner);
    Flush(Shown);
    const auto TellAt = std::chrono::steady_clock::now() + SHOW_TOLD_AFTER;
    auto AskAgainAt = std::chrono::steady_clock::now() + MAP_ASKED_AGAIN_AFTER;
    bool Told = false;
    for (;;) {
        // Takes the word out of the queue, as SDL's own wait would: it reads what has come without waiting.
        XEvent Event;
        if (CheckIfEvent(Shown, &Event, IsMapNotifyOf, reinterpret_cast<XPointer>(&Inner)) == True) return true;
        const auto Now = std::chrono::steady_clock::now();
        if (Now >= AskAgainAt) {
            MapRaised(Shown, Inner);
            Flush(Shown);
            AskAgainAt = Now + MAP_ASKED_AGAIN_AFTER;
        }
        const auto Until = Told ? AskAgainAt : std::min(TellAt, AskAgainAt);
        const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Until - Now);
        const int Bound = Left.count() > 0 ? static_cast<int>(Left.count()) : 0;
        switch (WaitForReadable(Connection(Shown), Bound)) {
            case EDescriptorWait::READY:
                break;
            case EDescriptorWait::OVERDUE:
                if (!Told && std::chrono::steady_clock::now() >= TellAt) {
                    std::fprintf(stderr,
                                 "The window manager has not shown Olvek's window within %d seconds; Olvek waits for "
                                 "it (a window manager that is starting or busy shows it once it answers). Ctrl+C "
                                 "ends the wait.\n",
                                 static_cast<int>(SHOW_TOLD_AFTER.count()));
                    std::fflush(stderr);
                    Told = true;
                }
                break;
            case EDescriptorWait::TERMINATION:
                return false;
            case EDescriptorWait::FAILED:
                // The connection is gone: Xlib's next read tells the program, as anywhere else.
                return true;
        }
    }
}
#endif

struct TXWindowAttributes {
    bool Read = false;
    int Width = 0, Height = 0, Depth = 0;
};

// What the X server says of Window; nothing read where Window is on no X display or the server cannot tell.
TXWindowAttributes ReadXWindowAttributes(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* Shown = nullptr;
    ::Window Inner = 0;
    if (!OnXDisplay(Window, Shown, Inner)) return {};
    const TGetWindowAttributes Attributes = GetWindowAttributes();
    XWindowAttributes Read{};
    if (Attributes == nullptr) return {};
    // XGetWindowAttributes asks twice: for the attributes and for the geometry.
    CountOwnDisplayRoundTrips(2);
    if (Attributes(Shown, Inner, &Read) == 0) return {};
    return {true, Read.width, Read.height, Read.depth};
#else
    (void)Window;
    return {};
#endif
}
}  // namespace

bool ReadDisplayedWindowSize(SDL_Window* Window, int& Width, int& Height) {
    const TXWindowAttributes Read = ReadXWindowAttributes(Window);
    if (!Read.Read || Read.Width <= 0 || Read.Height <= 0) return false;
    Width = Read.Width;
    Height = Read.Height;
    return true;
}

int ReadDisplayedWindowDepth(SDL_Window* Window) {
    const TXWindowAttributes Read = ReadXWindowAttributes(Window);
    return Read.Read && Read.Depth > 0 ? Read.Depth : 0;
}

bool ShowWindowOnDisplay(SDL_Window* Window) {
    if (Window == nullptr) return false;
    if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN) != 0) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* Shown = nullptr;
    ::Window Inner = 0;
    // Mapped already, SDL shows the window without a wait of its own.
    if (OnXDisplay(Window, Shown, Inner) && !MappedUntilShown(Shown, Inner)) return false;
#endif
    SDL_ShowWindow(Window);
    return true;
}

bool RestoreWindowOnDisplay(SDL_Window* Window) {
    if (Window == nullptr) return false;
    // SDL restores only a minimised or maximised window; a maximised one is mapped, and SDL's restore waits for
    // nothing there.
    if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_MINIMIZED) != 0) {
#if defined(SDL_VIDEO_DRIVER_X11)
        Display* Shown = nullptr;
        ::Window Inner = 0;
        if (OnXDisplay(Window, Shown, Inner) && !MappedUntilShown(Shown, Inner)) return false;
#endif
    }
    SDL_RestoreWindow(Window);
    return true;
}
