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
}  // namespace

bool ReadDisplayedWindowSize(SDL_Window* Window, int& Width, int& Height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return false;
    const TGetWindowAttributes Attributes = GetWindowAttributes();
    XWindowAttributes Read{};
    if (Attributes == nullptr || Attributes(Info.info.x11.display, Info.info.x11.window, &Read) == 0) return false;
    if (Read.width <= 0 || Read.height <= 0) return false;
    Width = Read.width;
    Height = Read.height;
    return true;
#else
    (void)Window;
    (void)Width;
    (void)Height;
    return false;
#endif
}
