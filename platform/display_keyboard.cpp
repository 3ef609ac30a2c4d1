#include "platform/display_keyboard.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/keysym.h>
#include <dlfcn.h>
#endif

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
using TKeycodeToKeysym = KeySym (*)(Display*, KeyCode, int, int);

// libX11 is in the process whenever SDL runs on an X display, which is the only time this is asked; it is looked up
// there, never loaded, so that the program runs where it is missing.
TKeycodeToKeysym KeycodeToKeysym() {
    static const TKeycodeToKeysym Function = []() -> TKeycodeToKeysym {
        void* Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (Library == nullptr) return nullptr;
        return reinterpret_cast<TKeycodeToKeysym>(dlsym(Library, "XkbKeycodeToKeysym"));
    }();
    return Function;
}

// The modifier a key counts for in SDL, by the symbol the layout puts on it (as SDL itself takes it), so that a key
// made a modifier by the layout, Caps Lock as Ctrl, counts as that modifier.
int ModifierOfSymbol(KeySym Symbol) {
    switch (Symbol) {
        case XK_Shift_L:
        case XK_Shift_R:
            return KMOD_SHIFT;
        case XK_Control_L:
        case XK_Control_R:
            return KMOD_CTRL;
        case XK_Alt_L:
        case XK_Alt_R:
        case XK_Meta_L:
        case XK_Meta_R:
        case XK_ISO_Level3_Shift:  // AltGr
            return KMOD_ALT;
        case XK_Super_L:
        case XK_Super_R:
            return KMOD_GUI;
        case XK_Mode_switch:
            return KMOD_MODE;
        default:
            return KMOD_NONE;
    }
}

constexpr int MODIFIER_KINDS[] = {KMOD_SHIFT, KMOD_CTRL, KMOD_ALT, KMOD_GUI, KMOD_MODE};

// The server sends the keys that are down right after each entry of the pointer and each gain of the focus. The
// watch runs while SDL reads the server's events, in their order: the keys after this one get the state from here.
void TakeTheHeldKeys(const XKeymapEvent& Keymap) {
    const TKeycodeToKeysym Symbol = KeycodeToKeysym();
    if (Symbol == nullptr) return;
    int Held = KMOD_NONE;
    for (int Keycode = 0; Keycode < 256; ++Keycode) {
        const auto Bits = static_cast<unsigned char>(Keymap.key_vector[Keycode / 8]);
        if ((Bits & 1u << Keycode % 8) != 0)
            Held |= ModifierOfSymbol(Symbol(Keymap.display, static_cast<KeyCode>(Keycode), 0, 0));
    }
    const int Counted = SDL_GetModState();
    int LetGo = KMOD_NONE;
    for (const int Kind : MODIFIER_KINDS)
        if ((Counted & Kind) != 0 && (Held & Kind) == 0) LetGo |= Kind;
    if (LetGo == KMOD_NONE) return;
    SDL_SetModState(static_cast<SDL_Keymod>(Counted & ~LetGo));
    // Added as it stands, past the watches: the release takes its place among the events read so far.
    SDL_Event Release{};
    Release.type = SDL_KEYUP;
    Release.key.timestamp = SDL_GetTicks();
    Release.key.state = SDL_RELEASED;
    Release.key.keysym.mod = SDL_GetModState();
    SDL_PeepEvents(&Release, 1, SDL_ADDEVENT, 0, 0);
}
#endif

int WatchTheDisplay(void*, SDL_Event* Event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Event->type != SDL_SYSWMEVENT || Event->syswm.msg == nullptr || Event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return 1;
    const XEvent& Raw = Event->syswm.msg->msg.x11.event;
    if (Raw.type == KeymapNotify) TakeTheHeldKeys(Raw.xkeymap);
#else
    (void)Event;
#endif
    return 1;
}
}  // namespace

void FollowTheDisplaysKeyboard() {
    if (SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) == SDL_ENABLE) return;
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || std::strcmp(Driver, "x11") != 0) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_DelEventWatch(WatchTheDisplay, nullptr);
    SDL_AddEventWatch(WatchTheDisplay, nullptr);
}
