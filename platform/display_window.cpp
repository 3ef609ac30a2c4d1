#include "platform/display_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
#endif

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
using TGetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);
using TQueryTree = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*);
using TFree = int (*)(void*);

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

// The window on Shown's root window that holds Inner: the frame a reparenting window manager put around it, or Inner
// itself. 0 where the server cannot tell.
Window TopLevelOf(Display* Shown, Window Inner) {
    static const TQueryTree QueryTree = XFunction<TQueryTree>("XQueryTree");
    static const TFree Free = XFunction<TFree>("XFree");
    if (QueryTree == nullptr || Free == nullptr) return 0;
    for (;;) {
        Window Root = 0, Parent = 0;
        Window* Children = nullptr;
        unsigned Count = 0;
        if (QueryTree(Shown, Inner, &Root, &Parent, &Children, &Count) == 0) return 0;
        if (Children != nullptr) Free(Children);
        if (Parent == Root || Parent == 0) return Inner;
        Inner = Parent;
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
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return {};
    const TGetWindowAttributes Attributes = GetWindowAttributes();
    XWindowAttributes Read{};
    if (Attributes == nullptr || Attributes(Info.info.x11.display, Info.info.x11.window, &Read) == 0) return {};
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

bool ReadDisplayedFramePosition(SDL_Window* Window, int& x, int& y) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return false;
    const TGetWindowAttributes Attributes = GetWindowAttributes();
    const ::Window TopLevel = TopLevelOf(Info.info.x11.display, Info.info.x11.window);
    XWindowAttributes Read{};
    if (Attributes == nullptr || TopLevel == 0 || Attributes(Info.info.x11.display, TopLevel, &Read) == 0) return false;
    x = Read.x;
    y = Read.y;
    return true;
#else
    (void)Window;
    (void)x;
    (void)y;
    return false;
#endif
}
