/*
 * Gets the X display connection from SDL's information on a window and works with it directly. One
 * function lets the keyboard focus follow the pointer, the other puts a keymap event listing held
 * modifier keys into SDL's queue. Both answer false when the window has no X display.
 */
#include "tests/support/app/startup/x_display.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>
#endif

namespace {
Display* DisplayOf(SDL_Window* Window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo Info;
    // SDL compares this version with its own before it fills the structure, so it has to be set
    // before the call.
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return Info.info.x11.display;
#else
    (void)Window;
    return nullptr;
#endif
}
}  // namespace

bool LetTheKeyboardFocusFollowThePointer(SDL_Window* Window) {
    Display* Shown = DisplayOf(Window);
    if (Shown == nullptr) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
    XSetInputFocus(Shown, PointerRoot, RevertToPointerRoot, CurrentTime);
    // Waits until the X server has handled the focus request, so that it is in effect when the
    // caller goes on.
    XSync(Shown, False);
#endif
    return true;
}

bool PushHeldKeysOfTheDisplay(SDL_Window* Window, const std::vector<SDL_Keycode>& Symbols) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* Shown = DisplayOf(Window);
    if (Shown == nullptr) return false;
    SDL_SysWMmsg Message{};
    SDL_VERSION(&Message.version);
    Message.subsystem = SDL_SYSWM_X11;
    XKeymapEvent& Keymap = Message.msg.x11.event.xkeymap;
    Keymap.type = KeymapNotify;
    Keymap.display = Shown;
    for (const SDL_Keycode Symbol : Symbols) {
        KeySym X = NoSymbol;
        switch (Symbol) {
            case SDLK_LSHIFT: X = XK_Shift_L; break;
            case SDLK_RSHIFT: X = XK_Shift_R; break;
            case SDLK_LCTRL: X = XK_Control_L; break;
            case SDLK_RCTRL: X = XK_Control_R; break;
            case SDLK_LALT: X = XK_Alt_L; break;
            case SDLK_RALT: X = XK_Alt_R; break;
            default: return false;
        }
        const KeyCode Code = XKeysymToKeycode(Keymap.display, X);
        if (Code == 0) return false;
        // One bit for each key code, eight to a byte: code 50 sets bit 2 of byte 6.
        Keymap.key_vector[Code / 8] = static_cast<char>(Keymap.key_vector[Code / 8] | 1 << Code % 8);
    }
    SDL_Event Event{};
    Event.type = SDL_SYSWMEVENT;
    Event.syswm.msg = &Message;
    SDL_PushEvent(&Event);
    return true;
#else
    (void)Window;
    (void)Symbols;
    return false;
#endif
}
