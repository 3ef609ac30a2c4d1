#include "graphics/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "foundation/error.h"
#include "foundation/program_error.h"
#include "platform/child_environment.h"
#include "platform/clipboard.h"
#include "platform/display_choice.h"
#include "platform/display_window.h"
#include "platform/display_window_geometry.h"
#include "platform/termination_signals.h"
#include "platform/wayland_frames.h"

bool DisplayChanged = false;

namespace {
SDL_Window* MainWindow = nullptr;

// Without a graphics card, OpenGL comes from Mesa's software rasteriser, which by default draws on a thread per core.
// On the calling thread alone, the drawing got one share of a busy machine: beside two busy processes on two cores,
// engine 1 at 800 x 600 took 24 ms a frame on the calling thread against 16 ms on four threads (16 and 12 ms on the
// quiet cores); engine 2's median beside them 3.0 ms against 6.8 ms. The threads' wake-ups cost engine 2 idle in the
// world 15.2 % of a core against 13.1 % on the calling thread, and nothing in play (30.1 % against 30.4 % at the
// limit 60). Each frame is still waited for before the next (the present's finish), so no scene queues behind it
// in memory. The driver reads the setting when OpenGL starts; a value the user set stands, and a graphics card's
// driver reads none of it. The programs the client starts (the browser of a link) do not inherit it.
void DrawSoftwareRasterOnFewThreads() { SetForThisProcessOnly("LP_NUM_THREADS", "4"); }

// Started once and kept for the rest of the process: Mesa's EGL leaves memory behind whenever SDL unloads it,
// and the engines would load it again at their next switch anyway.
void StartVideoOnce() {
    static bool Started = false;
    if (Started) return;
    DrawSoftwareRasterOnFewThreads();
    // Both hints must stand before the first window surface or renderer, or the engines cannot share the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    // A click on the close button is one close request. SDL would follow the last window's close event with a quit
    // event, a second request, and in the game a second exit question behind the first.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const bool OnlyDisplays = LimitVideoToDisplays();
    // SDL's connection would wait for a server that takes it and never answers, as long as the server stays so.
    if (const std::string Silent = UnansweringDisplayText(); !Silent.empty()) {
        std::fprintf(stderr, "%s\n", Silent.c_str());
        throw FATAL_NO_DISPLAY;
    }
    std::string Said;
    if (!StartVideoSystem(Said)) {
        if (const std::string Silent = UnansweredVideoStartText(); !Silent.empty()) {
            std::fprintf(stderr, "%s\n", Silent.c_str());
            throw FATAL_NO_DISPLAY;
        }
        // A driver the user named that cannot start is as much a display the program cannot reach as none at all.
        const std::string Reason = SDL_GetError();
        const std::string Text = OnlyDisplays ? NoDisplayText(Said) : NamedDriverFailureText(Reason, Said);
        std::fprintf(stderr, "%s\n", Text.c_str());
        throw FATAL_NO_DISPLAY;
    }
    Started = true;
}

// Loaded once the first window needs it and kept from then on (see above). False while it cannot be loaded: the
// system's OpenGL library (libGL, or EGL without a display server) may be missing. The reason of the last failed
// load stays for the words to the player, which come after other calls into SDL.
std::string OpenGLLoadFailure;
bool KeepOpenGLLoaded() {
    static bool Loaded = false;
    if (!Loaded && SDL_GL_LoadLibrary(nullptr) == 0) Loaded = true;
    if (!Loaded) OpenGLLoadFailure = SDL_GetError();
    return Loaded;
}

// Where the driver keeps no framebuffer for a window, every engine shows its frames through OpenGL, which comes
// through EGL there: without it no window can show anything (SDL's Wayland driver cannot even make one), and the
// player is told what is missing rather than that a window failed.
[[noreturn]] void NothingCanShowFrames() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    SetProgramErrorDetail(
        FATAL_GRAPHICS_LIBRARY,
        std::string("Cannot show a window: the video driver \"") + (Driver != nullptr ? Driver : "?") +
            "\" shows every frame through OpenGL, which comes through EGL, and EGL cannot start (" + OpenGLLoadFailure +
            ").",
        "Please install EGL with its Mesa driver (on Debian: libegl1, libegl-mesa0 and libgl1-mesa-dri) or the\n"
        "graphics card's driver, or start Olvek on an X server (SDL_VIDEODRIVER=x11).");
    throw FATAL_GRAPHICS_LIBRARY;
}

// SDL's Wayland driver makes every window an EGL one: without EGL it makes none. Elsewhere (an X screen of a depth
// nothing draws on) a window without a framebuffer of its own is told later, with its cause.
bool WindowsNeedEGL() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    return Driver != nullptr && std::strcmp(Driver, "wayland") == 0;
}

// Found once, on a small hidden window: X11 and the headless drivers keep one, Wayland and KMSDRM do not. SDL's
// Wayland driver makes every window an EGL one, and without EGL makes none: it keeps none either.
bool DriverKeepsWindowFramebuffers() {
    static const bool Keeps = [] {
        SDL_Window* Trial =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1, SDL_WINDOW_HIDDEN);
        if (Trial == nullptr) return !WindowsNeedEGL();
        const bool Has = SDL_GetWindowSurface(Trial) != nullptr;
        SDL_DestroyWindow(Trial);
        return Has;
    }();
    return Keeps;
}

int OpenGLRendererIndex() {
    for (int Index = 0; Index < SDL_GetNumRenderDrivers(); ++Index) {
        SDL_RendererInfo Info{};
        if (SDL_GetRenderDriverInfo(Index, &Info) == 0 && std::strcmp(Info.name, "opengl") == 0) return Index;
    }
    return -1;
}

// What SDL adds to a window's place: SDL keeps the client area's corner, and moves a window by asking for its client
// area's corner less the frame's borders as far as SDL knows them (none before the window manager framed it).
void RecordedBorders(SDL_Window* Window, int& Left, int& Top) {
    int Bottom = 0, Right = 0;
    Left = Top = 0;
    if (SDL_GetWindowBordersSize(Window, &Top, &Left, &Bottom, &Right) != 0) Left = Top = 0;
}

// The visible frame's corner and the client area's size of Window, where a maximised window goes back to (its normal
// place): as the X server's events told them, else SDL's record.
TWindowPlacement PlacementOf(SDL_Window* Window) {
    TWindowPlacement Placement;
    Placement.Maximized = (SDL_GetWindowFlags(Window) & SDL_WINDOW_MAXIMIZED) != 0;
    if (TFollowedPlace Followed; FollowedNormalPlace(Window, Followed)) {
        Placement.x = Followed.x;
        Placement.y = Followed.y;
        Placement.Width = Followed.Width;
        Placement.Height = Followed.Height;
        return Placement;
    }
    SDL_GetWindowPosition(Window, &Placement.x, &Placement.y);
    int Left = 0, Top = 0;
    RecordedBorders(Window, Left, Top);
    Placement.x -= Left;
    Placement.y -= Top;
    SDL_GetWindowSize(Window, &Placement.Width, &Placement.Height);
    return Placement;
}

// Asks for the visible frame's corner at x, y. A client's request for a place is the visible frame's place to a window
// manager (its default gravity: the frame less the invisible borders some keep for resizing, as far as the extents
// it announces tell), for a window not yet shown as for one it framed already; SDL asks for its argument less the
// borders it knows, so that is added back.
void MoveFrameTo(SDL_Window* Window, int x, int y) {
    int Left = 0, Top = 0;
    RecordedBorders(Window, Left, Top);
    SDL_SetWindowPosition(Window, x + Left, y + Top);
}
}  // namespace

SDL_Window* OpenMainWindow(const char* Title, int Width, int Height, bool Visible) try {
    CHECK(MainWindow == nullptr);
    StartVideoOnce();
    // A plain window: the software engine needs no more, and OpenGL with its libraries costs tens of megabytes.
    // The engines that draw through OpenGL make it able to carry a context when they start on it. Where the driver
    // keeps no framebuffer for a window, the software engine shows its frames through OpenGL too, and the window is
    // made for it at once: SDL 2.26 remaking a shown window on Wayland can crash on the old window's late events.
    Uint32 Flags = SDL_WINDOW_RESIZABLE;
    if (!DriverKeepsWindowFramebuffers()) {
        if (KeepOpenGLLoaded())
            Flags |= SDL_WINDOW_OPENGL;
        else if (WindowsNeedEGL())
            NothingCanShowFrames();
    }
    MainWindow = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                                  Flags | SDL_WINDOW_HIDDEN);
    if (MainWindow == nullptr) THROW_ERROR("cannot create the window", SDL_GetError(), Width, Height);
    FollowWindowGeometry(MainWindow);
    if (Visible) ShowWindowOnDisplay(MainWindow);
    return MainWindow;
}
PASS_ON(Width, Height)

bool MakeWindowOpenGL(SDL_Window* Window) {
    if (Window == nullptr) return false;
    // Before any engine makes a context on it: where OpenGL's first present would crash in the driver, no engine
    // draws through OpenGL on this window.
    if (!OpenGLShowsFramesOn(Window)) return false;
    if ((SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL) != 0) return true;
    // Without the library the renderer below would tear the window down to remake it, only to fail: the window the
    // program falls back to the software engine in is left as it is.
    if (!KeepOpenGLLoaded()) return false;
    // Loading OpenGL made a context, and the renderer below makes another, each seconds on a software rasteriser of
    // one thread: a program asked to end meanwhile leaves the window as it is.
    if (TerminationRequested()) return false;
    // SDL has no call that turns a window into an OpenGL one, but its OpenGL renderer remakes the window it is
    // given as one, under the same handle, size, place and state, and leaves it so when it goes.
    const int Driver = OpenGLRendererIndex();
    if (Driver < 0 || SDL_GetRenderer(Window) != nullptr) return false;
    // The remade window is shown where SDL's record says, which lags the display server's while events wait, and
    // taken by a window manager as the frame's place though it is the client area's; a window manager may also place
    // it anew (a window first shown centred goes back to the middle). It is put back where the display showed it, at
    // its size: the server is asked, once, as another program may have moved the window a moment ago.
    FollowWindowGeometry(Window);
    const TWindowPlacement Was = PlacementOf(Window);
    // SDL hides the window to remake it and shows the new one by a wait of its own that a stalled window manager
    // holds past any signal: it is remade hidden, as SDL's remaking would hide it anyway, and shown through the door.
    const bool Shown = (SDL_GetWindowFlags(Window) & SDL_WINDOW_SHOWN) != 0;
    if (Shown) SDL_HideWindow(Window);
    if (SDL_Renderer* Renderer = SDL_CreateRenderer(Window, Driver, 0)) SDL_DestroyRenderer(Renderer);
    FollowWindowGeometry(Window);
    if (Shown && !ShowWindowOnDisplay(Window)) return (SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL) != 0;
    if (!Was.Maximized) {
        SDL_SetWindowSize(Window, Was.Width, Was.Height);
        MoveFrameTo(Window, Was.x, Was.y);
    }
    return (SDL_GetWindowFlags(Window) & SDL_WINDOW_OPENGL) != 0;
}

SDL_Window* OpenProbeWindow() try {
    StartVideoOnce();
    if (!KeepOpenGLLoaded()) return nullptr;
    return SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}
PASS_ON()

void CloseProbeWindow(SDL_Window* Probe) {
    if (Probe != nullptr) SDL_DestroyWindow(Probe);
}

void CloseMainWindow() {
    if (MainWindow == nullptr) return;
    ReleaseWindowFrame(MainWindow);
    StopFollowingWindowGeometry();
    SDL_DestroyWindow(MainWindow);
    MainWindow = nullptr;
}

SDL_Window* GetMainWindow() { return MainWindow; }

namespace {
// Where the video driver keeps no framebuffer for a window (Wayland, the console's KMS), the software engine's frames
// are kept in a surface of our own, of the window's size and the format X gives the window's framebuffer. On Wayland
// they go to the compositor in buffers of shared memory, each present carrying the changed area alone; elsewhere,
// and where the compositor offers no shared memory, through a renderer's streaming texture, which copies and swaps
// the whole window through OpenGL each frame. The same pixels reach the screen.
struct TRenderedFrame {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;  // null while the frames go through shared memory
    SDL_Texture* Texture = nullptr;
    SDL_Surface* Frame = nullptr;
    bool Fresh = false;  // the screen holds nothing of this frame yet
};
TRenderedFrame Rendered;

void DropRenderedPicture() {
    if (Rendered.Texture != nullptr) SDL_DestroyTexture(Rendered.Texture);
    if (Rendered.Frame != nullptr) SDL_FreeSurface(Rendered.Frame);
    Rendered.Texture = nullptr;
    Rendered.Frame = nullptr;
}

// A window made anew at each size, as SDL does with its window framebuffer: the engine notices by the new surface,
// and whatever it drew straight into the old one has been copied out on the resize event, before this runs.
SDL_Surface* RenderedFrame() {
    int Width = 0, Height = 0;
    SDL_GetWindowSizeInPixels(Rendered.Window, &Width, &Height);
    Width = std::max(Width, 1);
    Height = std::max(Height, 1);
    if (Rendered.Frame != nullptr && Rendered.Frame->w == Width && Rendered.Frame->h == Height) return Rendered.Frame;
    DropRenderedPicture();
    Rendered.Frame = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
    if (Rendered.Renderer != nullptr)
        Rendered.Texture =
            SDL_CreateTexture(Rendered.Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Width, Height);
    if (Rendered.Frame == nullptr || (Rendered.Renderer != nullptr && Rendered.Texture == nullptr)) {
        std::fprintf(stderr, "cannot make the window's frame of %d x %d: %s\n", Width, Height, SDL_GetError());
        DropRenderedPicture();
    }
    Rendered.Fresh = true;
    return Rendered.Frame;
}

// The least depth of an X screen whose windows SDL gives a framebuffer.
constexpr int LEAST_X_FRAMEBUFFER_DEPTH = 15;

void SayNothingPresents(const char* Reason) {
    static bool Said = false;
    if (Said) return;
    Said = true;
    const char* Driver = SDL_GetCurrentVideoDriver();
    if (Driver != nullptr && std::strcmp(Driver, "x11") == 0) {
        // Already on X: a screen of too few colours is what the player can mend, else the display's OpenGL.
        const int Depth = GetDesktopDepth();
        if (Depth > 0 && Depth < LEAST_X_FRAMEBUFFER_DEPTH)
            std::fprintf(stderr,
                         "The X screen has a colour depth of %d bit, on which the window gets no framebuffer, and no "
                         "OpenGL renderer could show the frames instead (%s). Set the desktop to a colour depth of 24 "
                         "bit (TrueColor).\n",
                         Depth, Reason);
        else
            std::fprintf(stderr,
                         "The X server gives the window no framebuffer, and no OpenGL renderer could show the frames "
                         "instead (%s). Install OpenGL for this display (on Debian: libgl1-mesa-dri, or the graphics "
                         "card's driver).\n",
                         Reason);
        std::fflush(stderr);
        return;
    }
    std::fprintf(stderr,
                 "The video driver \"%s\" gives the window no framebuffer, and no OpenGL or OpenGL ES renderer could "
                 "show the frames instead (%s). Install OpenGL for this display (on Debian: libegl1 and "
                 "libgl1-mesa-dri, or the graphics card's driver), or start the client on an X server "
                 "(SDL_VIDEODRIVER=x11).\n",
                 Driver != nullptr ? Driver : "?", Reason);
    std::fflush(stderr);
}
}  // namespace

SDL_Surface* GetWindowFrame(SDL_Window* Window) {
    if (Window == nullptr) return nullptr;
    if (Rendered.Window == Window) return RenderedFrame();
    // Without this SDL would put a GL renderer behind the window surface, which no other engine could then use.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Surface* Own = SDL_GetWindowSurface(Window)) return Own;
    if (SDL_GetRenderer(Window) != nullptr) return nullptr;  // another engine's
    ReleaseWindowFrame(Rendered.Window);
    if (StartWaylandFrames(Window)) {
        Rendered.Window = Window;
        return RenderedFrame();
    }
    // The OpenGL renderer first, as the other engines use OpenGL on this window; then whatever the driver offers.
    SDL_Renderer* Renderer = nullptr;
    if (MakeWindowOpenGL(Window)) Renderer = SDL_CreateRenderer(Window, OpenGLRendererIndex(), 0);
    if (Renderer == nullptr && OpenGLShowsFramesOn(Window))
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED);
    if (Renderer == nullptr) {
        SayNothingPresents(SDL_GetError());
        return nullptr;
    }
    Rendered.Window = Window;
    Rendered.Renderer = Renderer;
    return RenderedFrame();
}

bool ShowWindowFrame(SDL_Window* Window, const SDL_Rect& Area) {
    if (Window == nullptr) return false;
    if (Rendered.Window != Window) return SDL_UpdateWindowSurfaceRects(Window, &Area, 1) == 0;
    if (Rendered.Frame == nullptr) return false;
    if (Rendered.Renderer == nullptr) {
        const bool Shown = ShowWaylandFrame(Rendered.Frame, Area, Rendered.Fresh);
        Rendered.Fresh = false;
        return Shown;
    }
    // A buffer swapped in may hold any older picture: the whole frame goes to the screen each time.
    const SDL_Rect Whole{0, 0, Rendered.Frame->w, Rendered.Frame->h};
    SDL_Rect Part = Whole;
    if ((Rendered.Fresh || SDL_IntersectRect(&Area, &Whole, &Part)) &&
        SDL_UpdateTexture(
            Rendered.Texture, &Part,
            static_cast<const std::uint8_t*>(Rendered.Frame->pixels) + Part.y * Rendered.Frame->pitch + Part.x * 4,
            Rendered.Frame->pitch) != 0)
        return false;
    Rendered.Fresh = false;
    if (SDL_RenderCopy(Rendered.Renderer, Rendered.Texture, nullptr, nullptr) != 0) return false;
    SDL_RenderPresent(Rendered.Renderer);
    return true;
}

void ShowDeferredWindowFrame() {
    // A frame made anew goes whole with its own present.
    if (Rendered.Window == nullptr || Rendered.Renderer != nullptr || Rendered.Frame == nullptr || Rendered.Fresh)
        return;
    ShowWaylandDeferredArea(Rendered.Frame);
}

void ReleaseWindowFrame(SDL_Window* Window) {
    if (Rendered.Window == nullptr || Rendered.Window != Window) return;
    DropRenderedPicture();
    if (Rendered.Renderer != nullptr)
        SDL_DestroyRenderer(Rendered.Renderer);
    else
        StopWaylandFrames();
    Rendered = TRenderedFrame();
}

bool WindowFrameRendered(SDL_Window* Window) { return Window != nullptr && Rendered.Window == Window; }

namespace {
struct TCursorDeleter {
    void operator()(SDL_Cursor* Cursor) const { SDL_FreeCursor(Cursor); }
};
using TCursor = std::unique_ptr<SDL_Cursor, TCursorDeleter>;

struct TSurfaceDeleter {
    void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};

constexpr int ICON_SIZE = 32;

// A gold ring on a deep blue tile with rounded corners.
std::uint32_t IconPixel(int x, int y) {
    constexpr std::uint32_t CLEAR = 0x00000000, TILE = 0xFF20305A, RING = 0xFFE8B840, RING_SHADE = 0xFF9C7420;
    const double Centre = (ICON_SIZE - 1) / 2.0;
    const double dx = x - Centre, dy = y - Centre;
    const double Corner = 5.0;
    const double cx = std::max(std::abs(dx) - (Centre - Corner), 0.0),
                 cy = std::max(std::abs(dy) - (Centre - Corner), 0.0);
    if (cx * cx + cy * cy > Corner * Corner) return CLEAR;
    const double Distance = std::sqrt(dx * dx + dy * dy);
    if (Distance >= 8.5 && Distance <= 12.5) return dy > dx ? RING_SHADE : RING;
    return TILE;
}

TCursor& CursorOf(EWindowCursor Kind) {
    static TCursor Cursors[CURSOR_HELP + 1];
    constexpr SDL_SystemCursor SYSTEM[] = {SDL_SYSTEM_CURSOR_ARROW,     SDL_SYSTEM_CURSOR_ARROW,
                                           SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_WAIT,
                                           SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_HAND};
    if (!Cursors[Kind]) Cursors[Kind].reset(SDL_CreateSystemCursor(SYSTEM[Kind]));
    return Cursors[Kind];
}
}  // namespace

void SetMainWindowTitle(const char* Title) {
    if (MainWindow != nullptr) SDL_SetWindowTitle(MainWindow, Latin1ToUtf8(Title).c_str());
}

void SetMainWindowMinimumSize(int Width, int Height) {
    if (MainWindow != nullptr) SDL_SetWindowMinimumSize(MainWindow, Width, Height);
}

void SetMainWindowIcon() {
    if (MainWindow == nullptr) return;
    std::uint32_t Pixels[ICON_SIZE * ICON_SIZE];
    for (int y = 0; y < ICON_SIZE; ++y)
        for (int x = 0; x < ICON_SIZE; ++x) Pixels[y * ICON_SIZE + x] = IconPixel(x, y);
    const std::unique_ptr<SDL_Surface, TSurfaceDeleter> Icon(
        SDL_CreateRGBSurfaceWithFormatFrom(Pixels, ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888));
    if (Icon) SDL_SetWindowIcon(MainWindow, Icon.get());
}

void ShowMainWindow(bool Maximized) {
    if (MainWindow == nullptr || !ShowWindowOnDisplay(MainWindow)) return;
    if (Maximized) SDL_MaximizeWindow(MainWindow);
}

void HideMainWindow() {
    if (MainWindow != nullptr) SDL_HideWindow(MainWindow);
}

TWindowPlacement GetMainWindowPlacement() {
    if (MainWindow == nullptr) return TWindowPlacement();
    return PlacementOf(MainWindow);
}

void PlaceMainWindow(const TWindowPlacement& Placement) {
    // A signal that came meanwhile leaves the window as it is for the end.
    if (MainWindow == nullptr || !RestoreWindowOnDisplay(MainWindow)) return;
    SDL_SetWindowSize(MainWindow, Placement.Width, Placement.Height);
    MoveFrameTo(MainWindow, Placement.x, Placement.y);
    if (Placement.Maximized) SDL_MaximizeWindow(MainWindow);
}

void SetMainWindowSize(int Width, int Height) {
    if (MainWindow != nullptr) SDL_SetWindowSize(MainWindow, Width, Height);
}

void SetMainWindowFullscreen(bool Fullscreen) {
    if (MainWindow != nullptr) SDL_SetWindowFullscreen(MainWindow, Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool MainWindowMinimized() {
    return MainWindow != nullptr && (SDL_GetWindowFlags(MainWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void SetMainWindowCursor(EWindowCursor Cursor) {
    if (Cursor == CURSOR_NONE) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (TCursor& Shape = CursorOf(Cursor)) SDL_SetCursor(Shape.get());
    SDL_ShowCursor(SDL_ENABLE);
}

void CaptureMouse(bool Captured) {
    if (MainWindow != nullptr) SDL_CaptureMouse(Captured ? SDL_TRUE : SDL_FALSE);
}

// The X server's word before SDL's record, which takes a full-screen switch as done once asked for.
void GetClientSize(int& Width, int& Height) {
    Width = Height = 0;
    if (MainWindow == nullptr) return;
    if (TFollowedPlace Followed;
        FollowedWindowPlace(MainWindow, Followed) && Followed.Width > 0 && Followed.Height > 0) {
        Width = Followed.Width;
        Height = Followed.Height;
        return;
    }
    SDL_GetWindowSize(MainWindow, &Width, &Height);
}

void GetDesktopSize(int& Width, int& Height) {
    Width = Height = 0;
    SDL_DisplayMode Mode{};
    const int Display = MainWindow != nullptr ? SDL_GetWindowDisplayIndex(MainWindow) : 0;
    if (SDL_GetDesktopDisplayMode(Display < 0 ? 0 : Display, &Mode) != 0) return;
    Width = Mode.w;
    Height = Mode.h;
}

int GetDesktopDepth() {
    SDL_DisplayMode Mode{};
    const int Display = MainWindow != nullptr ? SDL_GetWindowDisplayIndex(MainWindow) : 0;
    if (SDL_GetDesktopDisplayMode(Display < 0 ? 0 : Display, &Mode) == 0 && SDL_BITSPERPIXEL(Mode.format) > 0)
        return static_cast<int>(SDL_BITSPERPIXEL(Mode.format));
    return ReadDisplayedWindowDepth(MainWindow);
}

void GetPointerPosition(int& x, int& y) { SDL_GetMouseState(&x, &y); }

void PostWindowClose() {
    if (MainWindow == nullptr) return;
    SDL_Event Event{};
    Event.type = SDL_WINDOWEVENT;
    Event.window.event = SDL_WINDOWEVENT_CLOSE;
    Event.window.windowID = SDL_GetWindowID(MainWindow);
    SDL_PushEvent(&Event);
}
