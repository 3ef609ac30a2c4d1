#include "platform/display_keyboard.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#endif

namespace {
#if defined(SDL_VIDEO_DRIVER_X11)
using TKeycodeToKeysym = KeySym (*)(Display*, KeyCode, int, int);
using TGetKeyboardState = Status (*)(Display*, unsigned int, XkbStatePtr);
using TKeysymToModifiers = unsigned int (*)(Display*, KeySym);

// The functions of libX11 this needs. libX11 is in the process whenever SDL runs on an X display, which is the only
// time this is asked; it is looked up there, never loaded, so that the program runs where it is missing. Null
// members where it is not there.
struct TXFunctions {
    TKeycodeToKeysym KeycodeToKeysym = nullptr;
    TGetKeyboardState GetState = nullptr;
    TKeysymToModifiers KeysymToModifiers = nullptr;
};

const TXFunctions& XFunctions() {
    static const TXFunctions Functions = [] {
        TXFunctions Found;
        void* Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (Library == nullptr) return Found;
        Found.KeycodeToKeysym = reinterpret_cast<TKeycodeToKeysym>(dlsym(Library, "XkbKeycodeToKeysym"));
        Found.GetState = reinterpret_cast<TGetKeyboardState>(dlsym(Library, "XkbGetState"));
        Found.KeysymToModifiers = reinterpret_cast<TKeysymToModifiers>(dlsym(Library, "XkbKeysymToModifiers"));
        return Found;
    }();
    return Functions;
}

// The modifier a key holds in SDL, by the symbol the layout puts on it (as SDL itself takes it), so that a key
// made a modifier by the layout, Caps Lock as Ctrl, counts as that modifier.
int ModifierOfSymbol(KeySym Symbol) {
    switch (Symbol) {
        case XK_Shift_L:
            return KMOD_LSHIFT;
        case XK_Shift_R:
            return KMOD_RSHIFT;
        case XK_Control_L:
            return KMOD_LCTRL;
        case XK_Control_R:
            return KMOD_RCTRL;
        case XK_Alt_L:
        case XK_Meta_L:
            return KMOD_LALT;
        case XK_Alt_R:
        case XK_Meta_R:
        case XK_ISO_Level3_Shift:  // AltGr
            return KMOD_RALT;
        case XK_Super_L:
            return KMOD_LGUI;
        case XK_Super_R:
            return KMOD_RGUI;
        case XK_Mode_switch:
            return KMOD_MODE;
        default:
            return KMOD_NONE;
    }
}

int ModifierOfKey(Display* Shown, unsigned Keycode) {
    const TKeycodeToKeysym Symbol = XFunctions().KeycodeToKeysym;
    if (Symbol == nullptr || Keycode > 255) return KMOD_NONE;
    return ModifierOfSymbol(Symbol(Shown, static_cast<KeyCode>(Keycode), 0, 0));
}

// The modifier SDL counts for its own key symbol.
int ModifierOfSdlKey(SDL_Keycode Key) {
    constexpr struct {
        SDL_Keycode Key;
        int Modifier;
    } MODIFIER_KEYS[] = {
        {SDLK_LSHIFT, KMOD_LSHIFT}, {SDLK_RSHIFT, KMOD_RSHIFT}, {SDLK_LCTRL, KMOD_LCTRL},
        {SDLK_RCTRL, KMOD_RCTRL},   {SDLK_LALT, KMOD_LALT},     {SDLK_RALT, KMOD_RALT},
        {SDLK_LGUI, KMOD_LGUI},     {SDLK_RGUI, KMOD_RGUI},     {SDLK_MODE, KMOD_MODE},
    };
    for (const auto& Entry : MODIFIER_KEYS)
        if (Entry.Key == Key) return Entry.Modifier;
    return KMOD_NONE;
}

constexpr int MODIFIER_KINDS[] = {KMOD_SHIFT, KMOD_CTRL, KMOD_ALT, KMOD_GUI, KMOD_MODE};

// The state SDL's next key events carry becomes State; a key release with no key of its own, added as it stands,
// past the watches, takes its place among the events read so far and brings the state to the frame.
void SetModifiers(int State) {
    SDL_SetModState(static_cast<SDL_Keymod>(State));
    SDL_Event Release{};
    Release.type = SDL_KEYUP;
    Release.key.timestamp = SDL_GetTicks();
    Release.key.state = SDL_RELEASED;
    Release.key.keysym.mod = static_cast<Uint16>(State);
    SDL_PeepEvents(&Release, 1, SDL_ADDEVENT, 0, 0);
}

// SDL counts a modifier held or let go when it hears its key go down or up over the window. A key that went down
// elsewhere and is held on the way in it does not count; one let go of elsewhere it counts on. So: a kind of
// modifier that no key down holds leaves the state; a kind that SDL does not count while a key of it is down comes
// in, by that key's side.
int ModifiersOfHeldKeys(const XKeymapEvent& Keymap, int Counted) {
    int Held = KMOD_NONE;
    for (unsigned Keycode = 0; Keycode < 256; ++Keycode) {
        const auto Bits = static_cast<unsigned char>(Keymap.key_vector[Keycode / 8]);
        if ((Bits & 1u << Keycode % 8) != 0) Held |= ModifierOfKey(Keymap.display, Keycode);
    }
    int State = Counted;
    for (const int Kind : MODIFIER_KINDS) {
        if ((Held & Kind) == 0) State &= ~Kind;
        if ((Counted & Kind) == 0) State |= Held & Kind;
    }
    return State;
}

// The lock keys as the display's keyboard holds them locked now. A lock that no modifier of the display stands for
// (Scroll Lock on many layouts) is not told: SDL's own count of it stays.
int LocksOfTheDisplay(Display* Shown, int Counted) {
    const TXFunctions& X = XFunctions();
    XkbStateRec Keyboard{};
    if (X.GetState == nullptr || X.KeysymToModifiers == nullptr || X.GetState(Shown, XkbUseCoreKbd, &Keyboard) != 0)
        return Counted;
    const struct {
        unsigned Mask;
        int Lock;
    } LOCKS[] = {
        {LockMask, KMOD_CAPS},
        {X.KeysymToModifiers(Shown, XK_Num_Lock), KMOD_NUM},
        {X.KeysymToModifiers(Shown, XK_Scroll_Lock), KMOD_SCROLL},
    };
    int State = Counted;
    for (const auto& Entry : LOCKS) {
        if (Entry.Mask == 0) continue;
        State = (Keyboard.locked_mods & Entry.Mask) != 0 ? State | Entry.Lock : State & ~Entry.Lock;
    }
    return State;
}

// The server sends the keys that are down right after each entry of the pointer and each gain of the focus. The
// watch runs while SDL reads the server's events, in their order: the keys after this one get the state from here.
// The locks change no modifier the frame keeps, only what the keys after them give (the keypad's digits or
// steps), so they need no message of their own.
void TakeTheDisplaysKeyboard(const XKeymapEvent& Keymap) {
    const int Counted = SDL_GetModState();
    const int Modifiers = ModifiersOfHeldKeys(Keymap, Counted);
    const int State = LocksOfTheDisplay(Keymap.display, Modifiers);
    if (Modifiers != Counted)
        SetModifiers(State);
    else if (State != Counted)
        SDL_SetModState(static_cast<SDL_Keymod>(State));
}

// Whether a key SDL heard go down, and not yet up, holds Modifier.
bool SdlHoldsAKeyOf(int Modifier) {
    int Keys = 0;
    const Uint8* Down = SDL_GetKeyboardState(&Keys);
    for (int Scancode = 0; Scancode < Keys; ++Scancode) {
        if (Down[Scancode] == 0) continue;
        if (ModifierOfSdlKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(Scancode))) == Modifier) return true;
    }
    return false;
}

// A modifier taken at the entry has no key down in SDL's count, and SDL drops the release of a key it never heard go
// down: the release lets go of it here, unless a key SDL heard go down holds it, whose release SDL hears itself.
void TakeARelease(const XKeyEvent& Key) {
    const int Modifier = ModifierOfKey(Key.display, Key.keycode);
    const int Counted = SDL_GetModState();
    if ((Counted & Modifier) == 0 || SdlHoldsAKeyOf(Modifier)) return;
    SetModifiers(Counted & ~Modifier);
}
#endif

int WatchTheDisplay(void*, SDL_Event* Event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (Event->type != SDL_SYSWMEVENT || Event->syswm.msg == nullptr || Event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return 1;
    const XEvent& Raw = Event->syswm.msg->msg.x11.event;
    if (Raw.type == KeymapNotify) TakeTheDisplaysKeyboard(Raw.xkeymap);
    if (Raw.type == KeyRelease) TakeARelease(Raw.xkey);
#else
    (void)Event;
#endif
    return 1;
}
}  // namespace

void FollowTheDisplaysKeyboard() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver == nullptr || std::strcmp(Driver, "x11") != 0) return;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    // SDL keeps no word of which watches it runs, and forgets them when its event loop ends: whoever turned the raw
    // events on first, the watch is put in again, once.
    SDL_DelEventWatch(WatchTheDisplay, nullptr);
    SDL_AddEventWatch(WatchTheDisplay, nullptr);
}
