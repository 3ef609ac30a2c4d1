#include "app/frame_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/control.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/tooltip.h"
#include "app/window_title.h"
#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/program_error.h"
#include "foundation/stopwatch.h"
#include "foundation/system_information.h"
#include "foundation/text.h"
#include "graphics/engine_detection.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/window.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/connection_state.h"
#include "net/keep_alive.h"
#include "platform/sleep.h"
#include "platform/termination_signals.h"

namespace {
constexpr int LOST_SLEEP_MILLISECONDS = 10;
// Bits per pixel of the shallowest screen that an engine (OpenGL) draws on, and of the shallowest that all draw on.
constexpr int MINIMUM_DRAWN_DEPTH = 15;
constexpr int EVERY_ENGINES_DEPTH = 16;
constexpr TColor BACKGROUND{24, 28, 36};

constexpr int OVERLAY_FONT = 2;
constexpr int OVERLAY_MARGIN = 4;
constexpr int OVERLAY_ICON_GAP = 5;  // between the icon and the text
constexpr TColor OVERLAY_COLOR{200, 200, 200};
constexpr int MEDIUM_LATENCY = 200;
constexpr int BAD_LATENCY = 500;
constexpr const char* ENGINE_TAGS[] = {"DX5", "OGL", "DX9"};
constexpr const char* UNKNOWN_ENGINE_TAG = "<?>";
constexpr int FIRST_CURSOR_KIND = 1;
constexpr int LAST_CURSOR_KIND = 6;

bool OverlayShown = false;
TRectangle LatencyIcon;
bool FrameRequested = true;
std::uint64_t SurfaceSetDrawn = 0;  // the engine's set of surfaces that the last frame was drawn on
std::int64_t NextPictureChange = 0;  // when the last drawn picture may look different by the clock alone
int NextPictureTick = 0;             // the tick from which it may look different by the tick count alone
// The map view's area in the last frame and when it may look different by the clock; NextPictureChange is the rest.
// While only the area is due, a frame draws only there (on the engines that can cut their drawing).
TWatchedArea WatchedArea;

// Runs one step of an engine switch; a failure names the step, and an engine's own fatal code passes.
template <typename Step>
void GuardStep(const char* Text, const char* Name, int Value, Step&& Work) {
    try {
        Work();
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, Text, Name, Value, "", 0, Cause);
    } catch (...) {
        throw TMyException(__FILE__, __LINE__, std::string(Text) + " with unknown exception", Name, Value, "", 0,
                           std::string());
    }
}

constexpr const char* ENGINE_NAMES[] = {"DirectX5", "OpenGL", "DirectX9"};

void SwitchEngine(int Engine) {
    // A switch asked for now supersedes an engine that late findings of the start-up probe would still change to.
    TakeSettledEngineChange();
    if (Engine == curEngine) return;
    const int oldEngine = curEngine;
    curEngine = Engine;
    GuardStep("ExitSurfaces failed", "oldEngine", oldEngine, [] {
        if (HasCurrentSurface()) GetCurrentSurface()->ExitSurfaces();
    });
    GuardStep("SurfaceExitInstance failed", "", 0, [] { SurfaceExitInstance(); });
    bool Passed = false;
    GuardStep("TestEngine failed", "engine", Engine, [&] {
        CSurface* Surface = GetCurrentSurface();
        Surface->hWindow = MainWindowHandle;
        Passed = Surface->TestEngine();
    });
    if (!Passed) {
        curEngine = oldEngine;
        GuardStep("SurfaceExitInstance after test failed", "", 0, [] { SurfaceExitInstance(); });
        SayEngineFallback(Engine, oldEngine);
    }
    GuardStep("InitSurfaces failed", "engine", curEngine, [] { GetCurrentSurface()->InitSurfaces(); });
    Preferences.Engine = curEngine;
    // The new engine has shown nothing yet.
    RequestFrame();
}

// Applies the view mode; false when the engine cannot. In full screen the engine takes the listed mode nearest to
// the configured one; once the display gives it (the window has its size), the configuration follows it, so that the
// next frame asks for the mode in force instead of changing it again, and the main window is laid out at its size.
// A full screen only asked for, which the display may still refuse, leaves the mode the player chose as it is.
bool ApplyViewMode(bool Force) {
    TWindowHandle Window = GetMainWindow();
    CSurface* Engine = GetCurrentSurface();
    try {
        if (!Engine->setViewMode(&Window, Preferences.ViewMode, &Preferences.FullscreenMode, Force)) return false;
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (...) {
        throw FATAL_GRAPHICS_ENGINE;
    }
    if (Preferences.ViewMode == FULLSCREEN_MODE && Engine->ViewMode == FULLSCREEN_MODE) {
        int Width = 0, Height = 0;
        GetClientSize(Width, Height);
        if (Width == Engine->DisplayMode.Width && Height == Engine->DisplayMode.Height)
            Preferences.FullscreenMode = Engine->DisplayMode;
    }
    return true;
}

// As ApplyViewMode; false also where the screen is shallower than the engine draws on, which another engine may not be.
// On such a screen an engine may fail before it reads the depth (X11 gives an 8-bit window no framebuffer): any failure
// there is taken for one of the depth.
bool ApplyViewModeHere(bool Force) {
    try {
        return ApplyViewMode(Force);
    } catch (PROGRAM_ERROR Code) {
        if (Code != FATAL_COLOUR_DEPTH && !In(GetDesktopDepth(), 1, EVERY_ENGINES_DEPTH - 1)) throw;
        return false;
    }
}

// An engine that cannot draw on this window gives way to the software engine, and where the screen refuses that too
// (15 bits per pixel), to OpenGL. Where none draws, a screen of too few colours is told as such: the player can only
// change the desktop's depth, as no engine offers another one.
void FallBackFrom(int Refused, bool Force) {
    for (const int Engine : {ENGINE_DIRECTX5, ENGINE_OPENGL}) {
        if (Engine == Refused) continue;
        SwitchGraphicsEngine(Engine);
        // The fall-back has no surfaces yet; without them no frame could be drawn.
        if (curEngine == Engine && ApplyViewModeHere(Force)) {
            SayEngineFallback(Refused, curEngine);
            return;
        }
        if (TerminationRequested()) return;
    }
    const int Depth = GetDesktopDepth();
    if (Depth <= 0 || Depth >= MINIMUM_DRAWN_DEPTH) throw FATAL_GRAPHICS_ENGINE;
    char Text[160];
    FormatBounded(Text, sizeof Text, "The screen has a colour depth of %d bit, on which no graphics engine can draw.",
                  Depth);
    SetProgramErrorDetail(FATAL_COLOUR_DEPTH, Text,
                          "Please set the desktop to a colour depth of 24 bit (TrueColor); OpenGL also draws on 15 "
                          "and 16 bit, the other engines on 16 bit.");
    throw FATAL_COLOUR_DEPTH;
}

void DrawMainWindow() {
    if (MainWindow != nullptr) {
        MainWindow->draw(SCREEN_SURFACE, 0, 0);
        return;
    }
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    GetCurrentSurface()->fillRectangle(SCREEN_SURFACE, {0, 0, Width, Height}, BACKGROUND, 255);
}

void DrawFrameRateOverlay() {
    const TSkin& GoodIcon = Skins[LATENCY_GOOD_SKIN];
    const int LineHeight = std::max(GetFontHeight(OVERLAY_FONT), GoodIcon.height);
    int TextX = OVERLAY_MARGIN;
    LatencyIcon.clear();
    if (GetConnectionState() == GAME_RUNNING) {
        const int Skin = GetLatencySkin(GetLatency());
        const TSkin& Icon = Skins[Skin];
        const int IconY = (LineHeight - GoodIcon.height) / 2 + OVERLAY_MARGIN;
        DrawSkin(SCREEN_SURFACE, OVERLAY_MARGIN, IconY, Icon.width, Icon.height, Skin, 0, 0);
        LatencyIcon = {OVERLAY_MARGIN, IconY, Icon.width, Icon.height};
        TextX = Icon.width + OVERLAY_MARGIN + OVERLAY_ICON_GAP;
    }
    char Line[OVERLAY_TEXT_LENGTH + 1];
    FormatFrameRateText(Line, curEngine, GetCurrentSurface()->FramesPerSecond);
    const int TextY = (LineHeight - GetFontHeight(OVERLAY_FONT)) / 2 + OVERLAY_MARGIN;
    PrintText(SCREEN_SURFACE, TextX, TextY, OVERLAY_FONT, OVERLAY_COLOR, Line, LEFT_ALIGN);
}

// The pointer is drawn only while it is inside the window, its image clipped to the screen.
void DrawPointer() {
    int x = 0, y = 0;
    GetControlPointerPosition(x, y);
    if (x < 0 || y < 0) return;
    const int Kind = GetCursorKind();
    if (!In(Kind, 1, NumberOfSkins - 1) || Skins[Kind].width <= 0) return;
    if (In(Kind, FIRST_CURSOR_KIND, LAST_CURSOR_KIND)) {
        x -= SkinProperties.CursorHotspots[Kind].x;
        y -= SkinProperties.CursorHotspots[Kind].y;
    }
    TRectangle Screen;
    GetCurrentSurface()->getSurfaceRect(SCREEN_SURFACE, &Screen);
    DrawSkinBox(SCREEN_SURFACE, x, y, Skins[Kind].width, Skins[Kind].height, Kind, Screen);
}
}  // namespace

// The status line shows only in the game; where none runs the window's caption, which the game's start takes back,
// carries the word.
void SayEngineFallback(int Asked, int Running) {
    if (Asked == Running || !In(Asked, 0, 2) || !In(Running, 0, 2)) return;
    char Text[128];
    FormatBounded(Text, sizeof Text, "The %s engine could not be started, %s is used instead.", ENGINE_NAMES[Asked],
                  ENGINE_NAMES[Running]);
    SetStatusMessage(Text);
    if (GetConnectionState() != GAME_RUNNING) SetFrameTitle(Text);
    // The caption and the status line go with the window; whoever started the program from a terminal or a script
    // reads it there.
    std::fprintf(stderr, "%s\n", Text);
}

int GetLatencySkin(int Latency) {
    if (In(Latency, 0, MEDIUM_LATENCY - 1)) return LATENCY_GOOD_SKIN;
    if (In(Latency, MEDIUM_LATENCY, BAD_LATENCY - 1)) return LATENCY_MEDIUM_SKIN;
    return LATENCY_BAD_SKIN;
}

void FormatFrameRateText(char (&Line)[OVERLAY_TEXT_LENGTH + 1], int Engine, double FramesPerSecond) {
    char Tag[4];
    CopyBounded(Tag, In(Engine, 0, int(std::size(ENGINE_TAGS)) - 1) ? ENGINE_TAGS[Engine] : UNKNOWN_ENGINE_TAG,
                sizeof(Tag));
    FormatBounded(Line, sizeof(Line), "%s %.02f fps", Tag, FramesPerSecond);
}

bool IsFrameRateOverlayShown() { return OverlayShown; }

void ToggleFrameRateOverlay() {
    OverlayShown = !OverlayShown;
    RequestFrame();
}

TRectangle GetLatencyIconRectangle() { return LatencyIcon; }

void CheckSurface(bool Force) try {
    // A software engine started before the probe answered moves on as the findings settle it, once they are in.
    FinishEngineDetection(false);
    if (const int Settled = TakeSettledEngineChange(); Settled >= 0) SwitchGraphicsEngine(Settled);
    // Each step may take seconds on an engine's first frame (a context, its caches on a software rasteriser): a
    // program asked to end goes on to its end, drawing nothing more.
    if (TerminationRequested()) return;
    // An engine broken off by a request to end is no engine that cannot draw: nothing takes its place.
    if (!ApplyViewModeHere(Force) && !TerminationRequested()) FallBackFrom(curEngine, Force);
    // An engine that draws here is available whatever a probe found, or whether one ran at all.
    NoteEngineRuns(curEngine);
    if (TerminationRequested()) return;
    if (GetCurrentSurface()->testAndClearLost(GRAPHICS_CACHE_CONTENTS)) ReloadVideoCaches();
}
PASS_ON(Force)

void SwitchGraphicsEngine(int Engine) try {
    try {
        SwitchEngine(Engine);
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, "exception occurred", "curEngine", curEngine, "", 0, Cause);
    } catch (...) {
        throw TMyException(__FILE__, __LINE__, "unknown exception occurred", "curEngine", curEngine, "", 0,
                           std::string());
    }
}
PASS_ON(Engine)

namespace {
// Sets the engine's frame clip for the composition and lifts it again, also when the composition fails.
class TFrameClip {
public:
    TFrameClip(CSurface* Engine, const TRect* Area) : Engine(Engine) { Engine->setFrameClip(Area); }
    ~TFrameClip() { Engine->setFrameClip(nullptr); }
    TFrameClip(const TFrameClip&) = delete;
    TFrameClip& operator=(const TFrameClip&) = delete;

private:
    CSurface* Engine;
};

// A frame; with Area, only what lies inside it may have changed since the last one.
void DrawFrameInside(bool Force, const TRect* Area) {
    CheckSurface(Force);
    if (TerminationRequested()) return;
    CSurface* Engine = GetCurrentSurface();
    if (Engine->isLost()) {
        SleepMilliseconds(LOST_SLEEP_MILLISECONDS);
        return;
    }
    TTimingStatistics& Statistics = *Engine->FrameStatistics;
    Statistics.addSample();
    Statistics.getStopwatch().start();
    // What the surface check changed (an engine, a view mode) needs the whole picture, and so does a screen made
    // anew since the last frame, whoever made it: it holds nothing of the picture.
    if (FrameRequested || Engine->getSurfaceSet() != SurfaceSetDrawn) Area = nullptr;
    FrameRequested = false;
    SurfaceSetDrawn = Engine->getSurfaceSet();
    BeginClockWatch();
    BeginTickWatch();
    {
        const TFrameClip Clip(Engine, Area);
        ComposeFrame();
    }
    NextPictureTick = EndTickWatch();
    NextPictureChange = EndClockWatch();
    const TWatchedArea Drawn = GetWatchedArea();
    // A map view drawn elsewhere than the clip, or not at all, leaves a picture that is not whole: the next frame
    // draws all of it.
    if (Area != nullptr &&
        (Drawn.X != Area->x || Drawn.Y != Area->y || Drawn.Width != Area->width || Drawn.Height != Area->height))
        RequestFrame();
    WatchedArea = Drawn;
    // A frame broken off by a request to end (its pictures stop between their tiles) is not shown.
    if (TerminationRequested()) {
        RequestFrame();
        return;
    }
    Engine->presentFrame();
}
}  // namespace

void DrawFrame(bool Force) try { DrawFrameInside(Force, nullptr); }
PASS_ON(Force)

void RequestFrame() { FrameRequested = true; }

namespace {
// Whether the whole picture must be drawn now. Dialogs and the frame-rate overlay are drawn every time: what they
// show is not all watched. An engine that lost its surfaces is left to the frame's own check.
bool WholeFrameDue(CSurface* Engine, std::int64_t Now) {
    return FrameRequested || Engine->isLost() || ModalWindow != nullptr || OverlayShown || Now >= NextPictureChange ||
           GetPictureTicks() >= NextPictureTick;
}

// A frame composed before its turn under the frame-rate limit waits in presentFrame and is then shown with what was
// true when it was composed, and whatever falls due meanwhile needs a frame of its own after it. Composed at its
// turn, the frame is shown at the same moment with what is true then: nothing comes later, and one frame serves all
// that fell due before it.
void WaitForFrameTurn(CSurface* Engine) {
    if (!Engine->isLost()) Engine->waitForFrameTurn();
}
}  // namespace

void DrawFrameWhenChanged() try {
    // The engine probe's findings, once in, may move the engine on: the frame's surface check does that.
    if (EngineFindingsAwaited() && FinishEngineDetection(false)) RequestFrame();
    CSurface* Engine = GetCurrentSurface();
    std::int64_t Now = GetPictureMilliseconds();
    if (!WholeFrameDue(Engine, Now) && Now < WatchedArea.NextChange) {
        const std::int64_t Wait = std::min<std::int64_t>(std::min(NextPictureChange, WatchedArea.NextChange) - Now,
                                                         std::llround(Engine->FrameInterval));
        SleepMilliseconds(static_cast<int>(std::max<std::int64_t>(Wait, 1)));
        return;
    }
    WaitForFrameTurn(Engine);
    // What fell due while the frame waited for its turn may need the whole picture.
    Now = GetPictureMilliseconds();
    if (WholeFrameDue(Engine, Now)) {
        DrawFrame(false);
        return;
    }
    const TRect Area{WatchedArea.X, WatchedArea.Y, WatchedArea.Width, WatchedArea.Height};
    DrawFrameInside(false, &Area);
}
PASS_ON()

void ComposeFrame() try {
    DrawMainWindow();
    if (ModalWindow != nullptr) {
        const TRectangle Place = ModalWindow->getRect();
        ModalWindow->draw(SCREEN_SURFACE, Place.x, Place.y);
    }
    if (OverlayShown) DrawFrameRateOverlay();
    DrawTooltip();
    if (!Preferences.WindowsMousepointer) DrawPointer();
}
PASS_ON()

void ResizeMainWindow(int Width, int Height) try {
    RequestFrame();
    SetDefaultCursorKind(CURSOR_ARROW);
    // In full screen the layout takes the size the window has, never the mode asked for: a display may not have
    // followed the request.
    if (int ReadWidth = 0, ReadHeight = 0; Preferences.ViewMode == FULLSCREEN_MODE) {
        GetClientSize(ReadWidth, ReadHeight);
        if (ReadWidth > 0 && ReadHeight > 0) {
            Width = ReadWidth;
            Height = ReadHeight;
        }
    }
    if (MainWindow != nullptr) MainWindow->setSize(Width, Height);
    if (GetActionState() == ACTIONSTATE_CONTEXT_MENU) {
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
    }
    if (GetActionState() == ACTIONSTATE_DIALOG) CentreModalWindow(Width, Height);
    SetTooltipArea(Width, Height);
}
PASS_ON(Width, Height)
