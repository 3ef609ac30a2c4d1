/*
 * Talks to the X server over the connection SDL already holds for a window, to learn what the
 * server knows or to act on the window without going through SDL's calls. DisplayOf is the gate:
 * where it finds no X display, the caller gets false, an empty picture or a cover that is not
 * shown. Xlib buffers requests, so those that change the display end in XSync, which waits until
 * the server has handled them, except the resize, which is only sent off. PushHeldKeysOfTheDisplay
 * instead puts its message into SDL's own queue.
 */
#include "tests/support/startup/x_display.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {
Display* DisplayOf(SDL_Window* Window) {
    SDL_SysWMinfo Info;
    // SDL_GetWindowWMInfo reads the version first and fails without it. The subsystem is tested
    // before info.x11 is read, because that member shares its memory with those of other window
    // systems.
    SDL_VERSION(&Info.version);
    if (Window == nullptr || SDL_GetWindowWMInfo(Window, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return Info.info.x11.display;
}

// Only these six symbols can be told as held; PushHeldKeysOfTheDisplay refuses others.
constexpr struct {
    SDL_Keycode Symbol;
    KeySym X;
} X_SYMBOLS[] = {
    {SDLK_LSHIFT, XK_Shift_L},  {SDLK_RSHIFT, XK_Shift_R}, {SDLK_LCTRL, XK_Control_L},
    {SDLK_RCTRL, XK_Control_R}, {SDLK_LALT, XK_Alt_L},     {SDLK_RALT, XK_Alt_R},
};
// Checks nothing itself: call it only once DisplayOf has answered for the same window.
Window WindowOf(SDL_Window* Shown) {
    SDL_SysWMinfo Info;
    SDL_VERSION(&Info.version);
    SDL_GetWindowWMInfo(Shown, &Info);
    return Info.info.x11.window;
}
}  // namespace

std::vector<std::uint32_t> PictureOnTheDisplay(SDL_Window* Shown) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return {};
    XWindowAttributes Attributes{};
    XGetWindowAttributes(Server, WindowOf(Shown), &Attributes);
    // The window must be mapped and lie wholly on the screen, or the server refuses the request
    // with an error.
    XImage* Image = XGetImage(Server, WindowOf(Shown), 0, 0, Attributes.width, Attributes.height, AllPlanes, ZPixmap);
    if (Image == nullptr) return {};
    std::vector<std::uint32_t> Pixels;
    // Row by row from the top left, so pixel (x, y) stands at y * width + x: in a window 800 wide,
    // (3, 2) is value 1603.
    for (int y = 0; y < Attributes.height; ++y)
        for (int x = 0; x < Attributes.width; ++x) Pixels.push_back(static_cast<std::uint32_t>(XGetPixel(Image, x, y)));
    XDestroyImage(Image);
    return Pixels;
}

bool PutThePointerBeside(SDL_Window* Shown) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    int Left = 0, Top = 0;
    SDL_GetWindowPosition(Shown, &Left, &Top);
    // With no source window the move is unconditional, and the place counts from the root's
    // corner. A window at Left 100 leaves room on its left, so the pointer goes to x 5; at Left 10
    // it goes to 1010, which is beside a window at most 1000 wide.
    XWarpPointer(Server, None, DefaultRootWindow(Server), 0, 0, 0, 0, Left > 20 ? 5 : Left + 1000, 5);
    // False keeps the events already waiting on this shared connection; True would throw away
    // those SDL has yet to read.
    XSync(Server, False);
    return true;
}

bool MapOnTheDisplay(SDL_Window* Shown, bool Mapped) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    if (Mapped)
        XMapWindow(Server, WindowOf(Shown));
    else
        XUnmapWindow(Server, WindowOf(Shown));
    XSync(Server, False);
    return true;
}

bool SpoilOnTheDisplay(SDL_Window* Shown) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    XWindowAttributes Attributes{};
    // The size comes from the server, so the paint covers the whole window even when SDL holds
    // another size.
    XGetWindowAttributes(Server, WindowOf(Shown), &Attributes);
    const GC Paint = XCreateGC(Server, WindowOf(Shown), 0, nullptr);
    XSetForeground(Server, Paint, 0xFF00FF);
    XFillRectangle(Server, WindowOf(Shown), Paint, 0, 0, static_cast<unsigned>(Attributes.width),
                   static_cast<unsigned>(Attributes.height));
    XFreeGC(Server, Paint);
    XSync(Server, False);
    return true;
}

TCoveringWindow::TCoveringWindow(SDL_Window* Covered) {
    Display* Server = DisplayOf(Covered);
    if (Server == nullptr) return;
    int Left = 0, Top = 0;
    SDL_GetWindowPosition(Covered, &Left, &Top);
    XSetWindowAttributes Attributes{};
    // Keeps a window manager from framing or moving the cover, so it lies exactly where it is put:
    // over a window at (100, 80) its corner is at (150, 130).
    Attributes.override_redirect = True;
    Attributes.background_pixel = WhitePixel(Server, DefaultScreen(Server));
    Cover = XCreateWindow(Server, DefaultRootWindow(Server), Left + 50, Top + 50, 300, 200, 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &Attributes);
    XMapRaised(Server, Cover);
    XSync(Server, False);
    Shown = Server;
}

void TCoveringWindow::take() {
    if (Cover == 0) return;
    XDestroyWindow(Shown, Cover);
    XSync(Shown, False);
    // Zero marks the cover as gone, so the destructor's call after an explicit take does nothing.
    Cover = 0;
}

namespace {
// Where Xlib leaves the keyboard extension aside (XKB_DISABLE): the modifiers in force, and the modifier bits of the
// Num Lock key in the core modifier mapping.
bool CoreNumLock(Display* Server, bool& On) {
    Window Root = 0, Child = 0;
    int RootX = 0, RootY = 0, x = 0, y = 0;
    unsigned State = 0;
    // Asked for the modifier state alone; the coordinates are not used. It fails when the pointer
    // is on another screen.
    if (!XQueryPointer(Server, DefaultRootWindow(Server), &Root, &Child, &RootX, &RootY, &x, &y, &State)) return false;
    const KeyCode NumLock = XKeysymToKeycode(Server, XK_Num_Lock);
    XModifierKeymap* Mapping = XGetModifierMapping(Server);
    unsigned Mask = 0;
    // The mapping has eight rows of max_keypermod key codes. With 4 to a row, Num Lock at index 17
    // is in row 4 and gives the mask 16. Empty places hold 0, so a keyboard without the key, whose
    // code is also 0, must not be compared with them.
    for (int Modifier = 0; Modifier < 8; ++Modifier)
        for (int Key = 0; Key < Mapping->max_keypermod; ++Key)
            if (NumLock != 0 && Mapping->modifiermap[Modifier * Mapping->max_keypermod + Key] == NumLock)
                Mask |= 1u << Modifier;
    XFreeModifiermap(Mapping);
    On = (State & Mask) != 0;
    // With Num Lock bound to no modifier its state cannot be told, and the answer is false.
    return Mask != 0;
}
}  // namespace

bool NumLockOfTheDisplay(SDL_Window* Shown, bool& On) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    XkbStateRec Keyboard{};
    if (XkbGetState(Server, XkbUseCoreKbd, &Keyboard) != Success) return CoreNumLock(Server, On);
    // Only locked modifiers count, so a modifier that is merely held down does not read as Num
    // Lock being on.
    On = (Keyboard.locked_mods & XkbKeysymToModifiers(Server, XK_Num_Lock)) != 0;
    return true;
}

bool LetTheKeyboardFocusFollowThePointer(SDL_Window* Window) {
    Display* Shown = DisplayOf(Window);
    if (Shown == nullptr) return false;
    // PointerRoot names no window: the server goes by the pointer's place at each key, until
    // something sets the focus again.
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
        // Zero means the symbol is not in the table or the keyboard has no key for it. Nothing has
        // been pushed yet, so no partial list of keys goes out.
        if (Code == 0) return false;
        // One bit for each key code: code 50 sets bit 2 of byte 6. The OR keeps the keys set
        // before it.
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

bool XWindowPosition(SDL_Window* Shown, int& x, int& y) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    Window Child = 0;
    // Translates the window's own corner to the root's coordinates. The position in its attributes
    // would count from its parent, which may be a window manager's frame.
    return XTranslateCoordinates(Server, WindowOf(Shown), DefaultRootWindow(Server), 0, 0, &x, &y, &Child) != 0;
}
bool ResizeOnTheDisplay(SDL_Window* Shown, int Width, int Height) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    XResizeWindow(Server, WindowOf(Shown), static_cast<unsigned>(Width), static_cast<unsigned>(Height));
    // Sent but not waited for: the new size may come later, so a test has to wait for it.
    XFlush(Server);
    return true;
}

bool SendARefusedRequest(SDL_Window* Shown) {
    Display* Server = DisplayOf(Shown);
    if (Server == nullptr) return false;
    XSetWindowAttributes Attributes{};
    XCreateWindow(Server, DefaultRootWindow(Server), 0, 0, 0, 0, 0, CopyFromParent, InputOutput, CopyFromParent, 0,
                  &Attributes);
    // Brings the error in before the return, so the process's Xlib error handler runs inside this
    // call. Xlib's default handler ends the process, so the client's own must be in place.
    XSync(Server, False);
    return true;
}
#else
// For an SDL built without X11: the same answers as for a window on no X display, with output
// parameters left untouched. A function added above needs its counterpart here, or such a build
// will not link.
bool ResizeOnTheDisplay(SDL_Window*, int, int) { return false; }
bool SendARefusedRequest(SDL_Window*) { return false; }
bool XWindowSize(SDL_Window*, int&, int&) { return false; }
bool XWindowPosition(SDL_Window*, int&, int&) { return false; }
std::vector<std::uint32_t> PictureOnTheDisplay(SDL_Window*) { return {}; }
bool PutThePointerBeside(SDL_Window*) { return false; }
bool MapOnTheDisplay(SDL_Window*, bool) { return false; }
bool SpoilOnTheDisplay(SDL_Window*) { return false; }
TCoveringWindow::TCoveringWindow(SDL_Window*) {}
void TCoveringWindow::take() {}
bool NumLockOfTheDisplay(SDL_Window*, bool&) { return false; }
bool LetTheKeyboardFocusFollowThePointer(SDL_Window*) { return false; }
bool PushHeldKeysOfTheDisplay(SDL_Window*, const std::vector<SDL_Keycode>&) { return false; }
#endif
