#include "platform/display_window.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>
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
