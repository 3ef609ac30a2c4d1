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
using TUseExtension = Bool (*)(Display*, int*, int*);
using TGetKeyboardMapping = KeySym* (*)(Display*, KeyCode, int, int*);
using TGetModifierMapping = XModifierKeymap* (*)(Display*);
using TFreeModifierMapping = int (*)(XModifierKeymap*);
using TQueryPointer = Bool (*)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned int*);
using TFree = int (*)(void*);
using TDisplayKeycodes = int (*)(Display*, int*, int*);

// The functions of libX11 this needs. libX11 is in the process whenever SDL runs on an X display, which is the only
// time this is asked; it is looked up there, never loaded, so that the program runs where it is missing. Null
// members where it is not there. The core protocol's calls serve a display, or an Xlib, without the keyboard
// extension.
struct TXFunctions {
    TKeycodeToKeysym KeycodeToKeysym = nullptr;
    TGetKeyboardState GetState = nullptr;
    TKeysymToModifiers KeysymToModifiers = nullptr;
    TUseExtension UseExtension = nullptr;
    TGetKeyboardMapping GetKeyboardMapping = nullptr;
    TGetModifierMapping GetModifierMapping = nullptr;
    TFreeModifierMapping FreeModifierMapping = nullptr;
    TQueryPointer QueryPointer = nullptr;
    TFree Free = nullptr;
    TDisplayKeycodes DisplayKeycodes = nullptr;
};

template <typename TFunction>
void LookUp(void* Library, const char* Name, TFunction& Function) {
    Function = reinterpret_cast<TFunction>(dlsym(Library, Name));
}

const TXFunctions& XFunctions() {
    static const TXFunctions Functions = [] {
        TXFunctions Found;
        void* Library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (Library == nullptr) return Found;
        LookUp(Library, "XkbKeycodeToKeysym", Found.KeycodeToKeysym);
        LookUp(Library, "XkbGetState", Found.GetState);
        LookUp(Library, "XkbKeysymToModifiers", Found.KeysymToModifiers);
        LookUp(Library, "XkbUseExtension", Found.UseExtension);
        LookUp(Library, "XGetKeyboardMapping", Found.GetKeyboardMapping);
        LookUp(Library, "XGetModifierMapping", Found.GetModifierMapping);
        LookUp(Library, "XFreeModifiermap", Found.FreeModifierMapping);
        LookUp(Library, "XQueryPointer", Found.QueryPointer);
        LookUp(Library, "XFree", Found.Free);
        LookUp(Library, "XDisplayKeycodes", Found.DisplayKeycodes);
        return Found;
    }();
    return Functions;
}

// Whether Xlib speaks the keyboard extension with this display: a server without it, or an Xlib told to leave it
// (XKB_DISABLE), answers only the core protocol, and the extension's calls then tell nothing.
bool KeyboardExtensionUsable(Display* Shown) {
    const TXFunctions& X = XFunctions();
    int Major = XkbMajorVersion, Minor = XkbMinorVersion;
    return X.UseExtension != nullptr && X.KeycodeToKeysym != nullptr && X.GetState != nullptr &&
           X.KeysymToModifiers != nullptr && X.UseExtension(Shown, &Major, &Minor) != 0;
}

// The first symbol of a key in the core keyboard mapping.
KeySym CoreSymbolOfKey(Display* Shown, KeyCode Keycode) {
    const TXFunctions& X = XFunctions();
    if (X.GetKeyboardMapping == nullptr || X.Free == nullptr || X.DisplayKeycodes == nullptr) return NoSymbol;
    // The server refuses a key outside its range with an error, which Xlib's handler answers by ending the program.
    int Lowest = 0, Highest = 0;
    X.DisplayKeycodes(Shown, &Lowest, &Highest);
    if (Keycode < Lowest || Keycode > Highest) return NoSymbol;
    int PerKey = 0;
    KeySym* Symbols = X.GetKeyboardMapping(Shown, Keycode, 1, &PerKey);
    if (Symbols == nullptr) return NoSymbol;
    const KeySym First = PerKey > 0 ? Symbols[0] : NoSymbol;
    X.Free(Symbols);
    return First;
}

KeySym SymbolOfKey(Display* Shown, KeyCode Keycode) {
    if (KeyboardExtensionUsable(Shown)) return XFunctions().KeycodeToKeysym(Shown, Keycode, 0, 0);
    return CoreSymbolOfKey(Shown, Keycode);
}

// The modifier bits of the core protocol whose keys carry Symbol; 0 where no key does.
unsigned CoreModifiersOfSymbol(Display* Shown, KeySym Symbol) {
    const TXFunctions& X = XFunctions();
    if (X.GetModifierMapping == nullptr || X.FreeModifierMapping == nullptr) return 0;
    XModifierKeymap* Mapping = X.GetModifierMapping(Shown);
    if (Mapping == nullptr) return 0;
    unsigned Mask = 0;
    for (int Modifier = 0; Modifier < 8; ++Modifier) {
        for (int Key = 0; Key < Mapping->max_keypermod; ++Key) {
            const KeyCode Keycode = Mapping->modifiermap[Modifier * Mapping->max_keypermod + Key];
            if (Keycode != 0 && CoreSymbolOfKey(Shown, Keycode) == Symbol) Mask |= 1u << Modifier;
        }
    }
    X.FreeModifierMapping(Mapping);
    return Mask;
}

// The display's modifier state with its locks, in Locked, and the bits of the lock keys, in NumLock and ScrollLock.
// False where the display does not tell.
bool DisplaysModifierState(Display* Shown, unsigned& Locked, unsigned& NumLock, unsigned& ScrollLock) {
    const TXFunctions& X = XFunctions();
    if (KeyboardExtensionUsable(Shown)) {
        XkbStateRec Keyboard{};
        if (X.GetState(Shown, XkbUseCoreKbd, &Keyboard) != 0) return false;
        Locked = Keyboard.locked_mods;
        NumLock = X.KeysymToModifiers(Shown, XK_Num_Lock);
        ScrollLock = X.KeysymToModifiers(Shown, XK_Scroll_Lock);
        return true;
    }
    // The core protocol tells the modifiers in force, the locked ones among them, with the pointer's position.
    if (X.QueryPointer == nullptr) return false;
    Window Root = 0, Child = 0;
    int RootX = 0, RootY = 0, WindowX = 0, WindowY = 0;
    unsigned State = 0;
    if (X.QueryPointer(Shown, DefaultRootWindow(Shown), &Root, &Child, &RootX, &RootY, &WindowX, &WindowY, &State) == 0)
        return false;
    Locked = State;
    NumLock = CoreModifiersOfSymbol(Shown, XK_Num_Lock);
    ScrollLock = CoreModifiersOfSymbol(Shown, XK_Scroll_Lock);
    return true;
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
    if (Keycode > 255) return KMOD_NONE;
    return ModifierOfSymbol(SymbolOfKey(Shown, static_cast<KeyCode>(Keycode)));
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
    unsigned Locked = 0, NumLock = 0, ScrollLock = 0;
    if (!DisplaysModifierState(Shown, Locked, NumLock, ScrollLock)) return Counted;
    const struct {
        unsigned Mask;
        int Lock;
    } LOCKS[] = {
        {LockMask, KMOD_CAPS},
        {NumLock, KMOD_NUM},
        {ScrollLock, KMOD_SCROLL},
    };
    int State = Counted;
    for (const auto& Entry : LOCKS) {
        if (Entry.Mask == 0) continue;
        State = (Locked & Entry.Mask) != 0 ? State | Entry.Lock : State & ~Entry.Lock;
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
