#include "platform/display_window_geometry.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/x_window_of.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <dlfcn.h>
#endif

namespace {
std::atomic<long long> RoundTrips{0};

#if defined(SDL_VIDEO_DRIVER_X11)
using TQueryTree = Status (*)(Display*, Window, Window*, Window*, Window**, unsigned*);
using TGetGeometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
using TTranslateCoordinates = Bool (*)(Display*, Window, Window, int, int, int*, int*, Window*);
using TGetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                   unsigned long*, unsigned char**);
using TInternAtoms = Status (*)(Display*, char**, int, Bool, Atom*);
using TFree = int (*)(void*);

// The functions of libX11 this needs, looked up in the process and never loaded, as the keyboard's watch does: SDL
// has libX11 there whenever it runs on an X display, the only time this is asked. Null members where it is not there.
struct TXFunctions {
    TQueryTree QueryTree = nullptr;
    TGetGeometry GetGeometry = nullptr;
    TTranslateCoordinates TranslateCoordinates = nullptr;
    TGetWindowProperty GetWindowProperty = nullptr;
    TInternAtoms InternAtoms = nullptr;
    TFree Free = nullptr;
    bool complete() const {
        return QueryTree != nullptr && GetGeometry != nullptr && TranslateCoordinates != nullptr &&
               GetWindowProperty != nullptr && InternAtoms != nullptr && Free != nullptr;
    }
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
        LookUp(Library, "XQueryTree", Found.QueryTree);
        LookUp(Library, "XGetGeometry", Found.GetGeometry);
        LookUp(Library, "XTranslateCoordinates", Found.TranslateCoordinates);
        LookUp(Library, "XGetWindowProperty", Found.GetWindowProperty);
        LookUp(Library, "XInternAtoms", Found.InternAtoms);
        LookUp(Library, "XFree", Found.Free);
        return Found;
    }();
    return Functions;
}

// The last places a window had while neither maximised nor full screen, the latest last: a window manager may tell
// the size of a maximised window before it tells that the window is maximised.
constexpr int NORMAL_PLACES_KEPT = 4;

// The names of the properties and states this reads, in the order of TAtoms.
const char* const ATOM_NAMES[] = {"_NET_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"};
struct TAtoms {
    Atom FrameExtents = None;
    Atom State = None;
    Atom MaximizedVertically = None;
    Atom MaximizedHorizontally = None;
    Atom Fullscreen = None;
};
static_assert(sizeof(TAtoms) == sizeof(ATOM_NAMES) / sizeof(ATOM_NAMES[0]) * sizeof(Atom));

// What the events told of the window followed. Positions are of the client area's top left corner (inside the
// window's border), on the root window.
struct TFollowed {
    SDL_Window* Window = nullptr;
    Display* Shown = nullptr;
    ::Window Client = 0;
    ::Window Root = 0;
    ::Window Parent = 0;
    TAtoms Atoms;
    // The request whose answer last told where the window stands: an event the server sent before it tells less.
    unsigned long ReadSerial = 0;
    int RootX = 0, RootY = 0;
    int Width = 0, Height = 0;
    int Border = 0;
    // The corner of the window's border in its parent, as the server gives it in a real ConfigureNotify.
    int InParentX = 0, InParentY = 0;
    // Left, right, top and bottom, as the window manager announces them; all 0 where it announces none.
    long Extents[4] = {0, 0, 0, 0};
    // Maximised (both ways) or full screen, as the window manager's state on the window says: SDL takes either as done
    // once it asked for it.
    bool NotNormal = false;
    std::array<TFollowedPlace, NORMAL_PLACES_KEPT> Normal{};
    int NormalCount = 0;
};
TFollowed Followed;

TFollowedPlace PlaceNow() {
    return {Followed.RootX - static_cast<int>(Followed.Extents[0]),
            Followed.RootY - static_cast<int>(Followed.Extents[2]), Followed.Width, Followed.Height};
}

bool SamePlace(const TFollowedPlace& One, const TFollowedPlace& Other) {
    return One.x == Other.x && One.y == Other.y && One.Width == Other.Width && One.Height == Other.Height;
}

void KeepNormalPlace() {
    if (Followed.NotNormal) return;
    const TFollowedPlace Now = PlaceNow();
    if (Followed.NormalCount > 0 && SamePlace(Followed.Normal[Followed.NormalCount - 1], Now)) return;
    if (Followed.NormalCount == NORMAL_PLACES_KEPT) {
        for (int Index = 1; Index < NORMAL_PLACES_KEPT; ++Index) Followed.Normal[Index - 1] = Followed.Normal[Index];
        --Followed.NormalCount;
    }
    Followed.Normal[Followed.NormalCount++] = Now;
}

// The frame extents the window manager announces on the window now; none where it announces none.
void ReadFrameExtents() {
    const TXFunctions& X = XFunctions();
    for (long& Extent : Followed.Extents) Extent = 0;
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    CountOwnDisplayRoundTrips(1);
    if (X.GetWindowProperty(Followed.Shown, Followed.Client, Followed.Atoms.FrameExtents, 0, 4, False, XA_CARDINAL,
                            &Type, &Format, &Count, &After, &Data) != Success)
        return;
    if (Type == XA_CARDINAL && Format == 32 && Count == 4 && Data != nullptr) {
        // Xlib hands 32-bit items as longs.
        const long* Values = reinterpret_cast<const long*>(Data);
        for (int Index = 0; Index < 4; ++Index) Followed.Extents[Index] = Values[Index] > 0 ? Values[Index] : 0;
    }
    if (Data != nullptr) X.Free(Data);
}

// Whether the window manager's state on the window has it maximised both ways or full screen.
void ReadState() {
    const TXFunctions& X = XFunctions();
    constexpr long MOST_STATES = 32;
    Followed.NotNormal = false;
    Atom Type = None;
    int Format = 0;
    unsigned long Count = 0, After = 0;
    unsigned char* Data = nullptr;
    CountOwnDisplayRoundTrips(1);
    if (X.GetWindowProperty(Followed.Shown, Followed.Client, Followed.Atoms.State, 0, MOST_STATES, False, XA_ATOM,
                            &Type, &Format, &Count, &After, &Data) != Success)
        return;
    if (Type == XA_ATOM && Format == 32 && Data != nullptr) {
        const long* States = reinterpret_cast<const long*>(Data);
        bool Vertically = false, Horizontally = false, Fullscreen = false;
        for (unsigned long Index = 0; Index < Count; ++Index) {
            const Atom State = static_cast<Atom>(States[Index]);
            Vertically = Vertically || State == Followed.Atoms.MaximizedVertically;
            Horizontally = Horizontally || State == Followed.Atoms.MaximizedHorizontally;
            Fullscreen = Fullscreen || State == Followed.Atoms.Fullscreen;
        }
        Followed.NotNormal = (Vertically && Horizontally) || Fullscreen;
    }
    if (Data != nullptr) X.Free(Data);
}

// Asks the server where the window stands now, what holds it and which extents are announced; false where it cannot
// tell (the window gone).
bool ReadWhereItStands() {
    const TXFunctions& X = XFunctions();
    if (!X.complete()) return false;
    if (Followed.Atoms.FrameExtents == None) {
        CountOwnDisplayRoundTrips(1);
        if (X.InternAtoms(Followed.Shown, const_cast<char**>(ATOM_NAMES), sizeof(ATOM_NAMES) / sizeof(ATOM_NAMES[0]),
                          False, &Followed.Atoms.FrameExtents) == 0)
            Followed.Atoms = TAtoms();
        if (Followed.Atoms.FrameExtents == None) return false;
    }
    Followed.ReadSerial = NextRequest(Followed.Shown);
    ::Window Root = 0, Parent = 0, *Children = nullptr;
    unsigned Count = 0;
    CountOwnDisplayRoundTrips(1);
    if (X.QueryTree(Followed.Shown, Followed.Client, &Root, &Parent, &Children, &Count) == 0) return false;
    if (Children != nullptr) X.Free(Children);
    int x = 0, y = 0;
    unsigned Width = 0, Height = 0, Border = 0, Depth = 0;
    CountOwnDisplayRoundTrips(1);
    if (X.GetGeometry(Followed.Shown, Followed.Client, &Root, &x, &y, &Width, &Height, &Border, &Depth) == 0)
        return false;
    int RootX = 0, RootY = 0;
    ::Window Child = 0;
    CountOwnDisplayRoundTrips(1);
    if (X.TranslateCoordinates(Followed.Shown, Followed.Client, Root, 0, 0, &RootX, &RootY, &Child) == 0) return false;
    Followed.Root = Root;
    Followed.Parent = Parent;
    Followed.InParentX = x;
    Followed.InParentY = y;
    Followed.Width = static_cast<int>(Width);
    Followed.Height = static_cast<int>(Height);
    Followed.Border = static_cast<int>(Border);
    Followed.RootX = RootX;
    Followed.RootY = RootY;
    ReadFrameExtents();
    ReadState();
    KeepNormalPlace();
    return true;
}

// ICCCM: a window manager tells a window it moved, which gives the window no event of the server's own, by a
// synthetic ConfigureNotify in root coordinates. The server's own event gives the corner in the window's parent: the
// root window's coordinates where no window manager framed the window, else the frame's, which moves only with a
// synthetic event of its own.
void TakeConfigure(const XConfigureEvent& Configure) {
    Followed.Width = Configure.width;
    Followed.Height = Configure.height;
    Followed.Border = Configure.border_width;
    if (Configure.send_event) {
        Followed.RootX = Configure.x + Configure.border_width;
        Followed.RootY = Configure.y + Configure.border_width;
    } else {
        if (Followed.Parent == Followed.Root) {
            Followed.RootX = Configure.x + Configure.border_width;
            Followed.RootY = Configure.y + Configure.border_width;
        } else {
            Followed.RootX += Configure.x - Followed.InParentX;
            Followed.RootY += Configure.y - Followed.InParentY;
        }
        Followed.InParentX = Configure.x;
        Followed.InParentY = Configure.y;
    }
    KeepNormalPlace();
}

// Runs while SDL reads the server's events, in their order, before SDL acts on each.
int WatchTheWindow(void*, SDL_Event* Event) {
    if (Event->type != SDL_SYSWMEVENT || Event->syswm.msg == nullptr || Event->syswm.msg->subsystem != SDL_SYSWM_X11)
        return 1;
    const XEvent& Raw = Event->syswm.msg->msg.x11.event;
    if (Followed.Client == 0 || Raw.xany.display != Followed.Shown || Raw.xany.window != Followed.Client) return 1;
    // A window SDL made anew leaves the old one's last events behind it: they tell nothing of the window now, and
    // the old one cannot be asked about any more.
    Display* Shown = nullptr;
    ::Window Inner = 0;
    if (!OnXDisplay(Followed.Window, Shown, Inner) || Inner != Followed.Client) return 1;
    // Sent before the server answered the last question: what it tells is in the answer already.
    if (Raw.xany.serial < Followed.ReadSerial) return 1;
    switch (Raw.type) {
        case ConfigureNotify:
            if (Raw.xconfigure.window == Followed.Client) TakeConfigure(Raw.xconfigure);
            break;
        case ReparentNotify:
            // The frame's place in root coordinates comes with no event of the server's own: asked once.
            if (Raw.xreparent.window == Followed.Client && !ReadWhereItStands()) Followed.Parent = Raw.xreparent.parent;
            break;
        case PropertyNotify:
            if (Raw.xproperty.atom == Followed.Atoms.FrameExtents) {
                ReadFrameExtents();
                KeepNormalPlace();
            } else if (Raw.xproperty.atom == Followed.Atoms.State) {
                ReadState();
                KeepNormalPlace();
            }
            break;
        default:
            break;
    }
    return 1;
}

// Starts over on Window's X window as it is now; false where it is on no X display or the server cannot tell.
bool FollowAnew(SDL_Window* Window) {
    Display* Shown = nullptr;
    ::Window Inner = 0;
    if (!OnXDisplay(Window, Shown, Inner)) return false;
    // The same window made anew keeps the places it had.
    TFollowed Was = Followed;
    Followed = TFollowed();
    Followed.Window = Window;
    Followed.Shown = Shown;
    Followed.Client = Inner;
    if (Was.Shown == Shown) Followed.Atoms = Was.Atoms;
    if (Was.Window == Window) {
        Followed.Normal = Was.Normal;
        Followed.NormalCount = Was.NormalCount;
    }
    // SDL keeps no word of which watches it runs, and forgets them when its event loop ends: put in again, once.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_DelEventWatch(WatchTheWindow, nullptr);
    SDL_AddEventWatch(WatchTheWindow, nullptr);
    if (ReadWhereItStands()) return true;
    Followed.Client = 0;
    return false;
}

// Whether Window is the window followed, on the X window it has now: SDL makes a window anew under the same handle
// (for OpenGL), and the new one is asked where it stands where MayAsk.
bool Following(SDL_Window* Window, bool MayAsk) {
    if (Window == nullptr || Window != Followed.Window) return false;
    Display* Shown = nullptr;
    ::Window Inner = 0;
    if (!OnXDisplay(Window, Shown, Inner)) return false;
    if (Inner == Followed.Client && Shown == Followed.Shown) return true;
    return MayAsk && FollowAnew(Window);
}
#endif
}  // namespace

void FollowWindowGeometry(SDL_Window* Window) {
    // For the benchmarks: the count on the error stream at the program's end.
    static const bool Told =
        std::getenv("OLVEK_TELL_X_ROUND_TRIPS") != nullptr &&
        std::atexit([] { std::fprintf(stderr, "X round trips of Olvek's own: %lld\n", OwnDisplayRoundTrips()); }) == 0;
    (void)Told;
#if defined(SDL_VIDEO_DRIVER_X11)
    FollowAnew(Window);
#else
    (void)Window;
#endif
}

void StopFollowingWindowGeometry() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_DelEventWatch(WatchTheWindow, nullptr);
    Followed = TFollowed();
#endif
}

bool FollowedWindowPlace(SDL_Window* Window, TFollowedPlace& Place) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!Following(Window, true)) return false;
    Place = PlaceNow();
    return true;
#else
    (void)Window;
    (void)Place;
    return false;
#endif
}

bool FollowedNormalPlace(SDL_Window* Window, TFollowedPlace& Place) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!Following(Window, false)) return false;
    const TFollowedPlace Now = PlaceNow();
    Place = Now;
    if (!Followed.NotNormal) return true;
    // The latest place of another size; else the latest elsewhere; else where it is.
    for (int Pass = 0; Pass < 2; ++Pass) {
        for (int Index = Followed.NormalCount - 1; Index >= 0; --Index) {
            const TFollowedPlace& Kept = Followed.Normal[Index];
            const bool Differs =
                Pass == 0 ? Kept.Width != Now.Width || Kept.Height != Now.Height : !SamePlace(Kept, Now);
            if (!Differs) continue;
            Place = Kept;
            return true;
        }
    }
    return true;
#else
    (void)Window;
    (void)Place;
    return false;
#endif
}

long long OwnDisplayRoundTrips() { return RoundTrips.load(std::memory_order_relaxed); }

void CountOwnDisplayRoundTrips(int Count) { RoundTrips.fetch_add(Count, std::memory_order_relaxed); }
