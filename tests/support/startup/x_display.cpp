#include "tests/support/startup/x_display.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>

namespace {
Display* DisplayOf(SDL_Window* Window) {
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return Info.info.x11.display;
}

constexpr struct {
    SDL_Keycode Symbol;
    KeySym X;
} X_SYMBOLS[] = {
    {SDLK_LSHIFT, XK_Shift_L},  {SDLK_RSHIFT, XK_Shift_R}, {SDLK_LCTRL, XK_Control_L},
    {SDLK_RCTRL, XK_Control_R}, {SDLK_LALT, XK_Alt_L},     {SDLK_RALT, XK_Alt_R},
};
}  // namespace

bool LetTheKeyboardFocusFollowThePointer(SDL_Window* Window) {
    Display* Shown = DisplayOf(Window);
    if (Shown == nullptr) return false;
    XSetInputFocus(Shown, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(Shown, False);
    return true;
}

bool PushHeldKeysOfTheDisplay(SDL_Window* Window, const std::vector<SDL_Keycode>& Symbols) {
    Display* Shown = DisplayOf(Window);
    if (Shown == nullptr) return false;
    SDL_SysWMmsg Message{};
    SDL_VERSION(&Message.version);
    Message.subsystem = SDL_SYSWM_X11;
    XKeymapEvent& Keymap = Message.msg.x11.event.xkeymap;
    Keymap.type = KeymapNotify;
    Keymap.display = Shown;
    for (const SDL_Keycode Symbol : Symbols) {
        KeyCode Code = 0;
        for (const auto& Entry : X_SYMBOLS)
            if (Entry.Symbol == Symbol) Code = XKeysymToKeycode(Shown, Entry.X);
        if (Code == 0) return false;
        Keymap.key_vector[Code / 8] = static_cast<char>(Keymap.key_vector[Code / 8] | 1 << Code % 8);
    }
    SDL_Event Event{};
    Event.type = SDL_SYSWMEVENT;
    Event.syswm.msg = &Message;
    SDL_PushEvent(&Event);
    return true;
}

bool XWindowSize(SDL_Window* Window, int& Width, int& Height) {
    Display* Shown = DisplayOf(Window);
    if (Shown == nullptr) return false;
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    SDL_GetWindowWMInfo(Window, &Info);
    XWindowAttributes Attributes{};
    if (XGetWindowAttributes(Shown, Info.info.x11.window, &Attributes) == 0) return false;
    Width = Attributes.width;
    Height = Attributes.height;
    return true;
}
#else
bool XWindowSize(SDL_Window*, int&, int&) { return false; }
bool LetTheKeyboardFocusFollowThePointer(SDL_Window*) { return false; }
bool PushHeldKeysOfTheDisplay(SDL_Window*, const std::vector<SDL_Keycode>&) { return false; }
#endif
