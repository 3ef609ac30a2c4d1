/*
 * Holds the drawing surface code that does not depend on the engine and hands out the single
 * engine object. GetCurrentSurface builds that object on first use from the number in curEngine,
 * and it lives until SurfaceExitInstance or a replacement. Frames and unclipped copies are reduced
 * here to the fills and clipped copies, while setViewMode orders the release, mode change and
 * creation of surfaces. Frame pacing is one schedule in microseconds, moved on by takeNextTurn for
 * both waiting methods, with FrameTurnTaken keeping them from moving it twice for one frame.
 * Making a surface set raises a content-lost flag for each consumer, which that consumer then
 * clears for itself.
 */
#include "graphics/surface.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <tuple>
#include <utility>

#include "foundation/error.h"
#include "foundation/stopwatch.h"
#include "graphics/dx/surface_dx.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/gl/surface_gl.h"
#include "platform/sleep.h"

// Running totals: publishFrameCounters copies the first three into LastFrameCounters and sets them
// back to zero.
int DrawOperationCount = 0;
int DrawnPixelCount = 0;
int TargetSwitchCount = 0;
int CreatedSurfaceCount = 0;
TFrameCounters LastFrameCounters;

// Read only when no engine object exists, so a new number takes effect after SurfaceExitInstance
// has dropped the old object.
int curEngine = ENGINE_DIRECTX5;
int CommandLineEngine = -1;
TWindowHandle MainWindowHandle = nullptr;

namespace {
std::unique_ptr<CSurface> curSurface;

// Shared by all engines, so a switch does not restart the frame-rate measurement.
std::uint32_t FrameCounter = 0;
// In microseconds, on the same clock as Now in waitForNextFrame.
double LastRateTime = 0;
// Sets of surfaces made since the start, by every engine object.
std::uint64_t SurfaceSetsMade = 0;

constexpr double MICROSECONDS_PER_SECOND = 1000000.0;
// Requests below the minimum are raised to it, but those above the maximum mean no limit: 5 gives
// 10, while 201 gives NO_FRAME_RATE_LIMIT.
constexpr int MINIMUM_FRAME_RATE_LIMIT = 10;
constexpr int MAXIMUM_FRAME_RATE_LIMIT = 200;

// An unknown number gives null, which GetCurrentSurface refuses with its check.
std::unique_ptr<CSurface> CreateEngine(int Engine) {
    switch (Engine) {
        case ENGINE_DIRECTX5:
            return CreateSurfaceDX();
        case ENGINE_OPENGL:
            return CreateSurfaceGL();
        case ENGINE_DIRECTX9:
            return CreateSurfaceDX9();
        default:
            return nullptr;
    }
}
}  // namespace

CSurface::CSurface() : FrameStatistics(std::make_unique<TTimingStatistics>()) { FrameStatistics->reset(); }

CSurface::~CSurface() = default;

void CSurface::setTargetSurface(int) {}

void CSurface::setColorKey(int Surface, TColor Color) { setColorKeyRGB(Surface, Color.R, Color.G, Color.B); }

bool CSurface::clipRectangle(TRect Clip, TEdgeRect* Dest, TEdgeRect* Source) {
    const int Right = Clip.x + Clip.width;
    const int Bottom = Clip.y + Clip.height;
    if (Dest->left >= Right || Dest->top >= Bottom || Clip.x >= Dest->right || Clip.y >= Dest->bottom) return false;
    if (Dest->left < Clip.x) {
        Source->left += Clip.x - Dest->left;
        Dest->left = Clip.x;
    }
    if (Dest->top < Clip.y) {
        Source->top += Clip.y - Dest->top;
        Dest->top = Clip.y;
    }
    if (Dest->right > Right) {
        Source->right += Right - Dest->right;
        Dest->right = Right;
    }
    if (Dest->bottom > Bottom) {
        Source->bottom += Bottom - Dest->bottom;
        Dest->bottom = Bottom;
    }
    return true;
}

// Does nothing here; setViewMode calls it when a windowed surface is given a different window,
// after hWindow has been changed.
void CSurface::attachClipper() {}

void CSurface::addDirtyRectangle(int, int, int, int) {}

void CSurface::setFrameClip(const TRect*) {}

void CSurface::setSurfaceRect(int, int, int, int, int) {}

// Tries nothing out: it only takes over the main window and reports success.
bool CSurface::TestEngine() {
    hWindow = MainWindowHandle;
    return true;
}

void CSurface::drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B) {
    fillRectangle(Surface, X, Y, Length, 1, R, G, B, 255);
}

void CSurface::drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B) {
    fillRectangle(Surface, X, Y, 1, Length, R, G, B, 255);
}

void CSurface::drawFrame(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B) {
    drawFrameBars(Surface, X, Y, Width, Height, Thickness, R, G, B, nullptr);
}

void CSurface::drawFrameClipped(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B,
                                TRect Clip) {
    drawFrameBars(Surface, X, Y, Width, Height, Thickness, R, G, B, &Clip);
}

void CSurface::copyRectangle(int ToSurface, int X, int Y, int FromSurface, TRect FromRect) try {
    CHECK_AS(FromRect.width > 0 && FromRect.height > 0, "FromRect.width>0 && FromRect.height>0", FromRect.width,
             FromRect.height);
    TRect Clip;
    // The whole target surface serves as the clip, so a copy may reach past its edges and is cut
    // there.
    getSurfaceRect(ToSurface, &Clip);
    copyRectangleClipped(ToSurface, X, Y, FromSurface, FromRect, Clip);
}
PASS_ON(ToSurface, FromSurface)

void CSurface::copyRectangleTransparent(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int R, int G,
                                        int B) try {
    CHECK_AS(FromRect.width > 0 && FromRect.height > 0, "FromRect.width>0 && FromRect.height>0", FromRect.width,
             FromRect.height);
    TRect Clip;
    getSurfaceRect(ToSurface, &Clip);
    copyRectangleTransparentClipped(ToSurface, X, Y, FromSurface, FromRect, R, G, B, Clip);
}
PASS_ON(ToSurface, FromSurface)

void CSurface::checkStretchStaging(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) {
    // Both staging surfaces must already exist with their sizes known. Neither may be an end of
    // the stretch.
    TRect Temp, Stretch;
    getSurfaceRect(TEMP_SURFACE, &Temp);
    getSurfaceRect(STRETCH_SURFACE, &Stretch);
    CHECK_AS(FromSurface != TEMP_SURFACE, "FromSurface!=TEMP_SURFACE");
    CHECK_AS(FromSurface != STRETCH_SURFACE, "FromSurface!=STRETCH_SURFACE");
    CHECK_AS(ToSurface != TEMP_SURFACE, "ToSurface!=TEMP_SURFACE");
    CHECK_AS(ToSurface != STRETCH_SURFACE, "ToSurface!=STRETCH_SURFACE");
    // The source needs one spare column and row: 100 x 50 pixels require a temporary surface
    // reaching at least 101 x 51. The stretched result below needs no such margin.
    CHECK_AS(FromRect.width + 1 <= Temp.right() && FromRect.height + 1 <= Temp.bottom(),
             "FromRect.width+1<=Rect[TEMP_SURFACE].right && FromRect.height+1<=Rect[TEMP_SURFACE].bottom");
    CHECK_AS(ToRect.width <= Stretch.right() && ToRect.height <= Stretch.bottom(),
             "ToRect.width<=Rect[STRETCH_SURFACE].right && ToRect.height<=Rect[STRETCH_SURFACE].bottom");
}

// Surfaces are created only after the mode is set. If either step ends in a program error,
// whatever was created is released before the error goes on to the caller.
void CSurface::changeVideoMode(int VMode, const TDisplayMode* GMode) try {
    try {
        setVideoMode(VMode, GMode);
        createSurfaces();
    } catch (PROGRAM_ERROR) {
        try {
            releaseSurfaces();
        } catch (...) {
            // The fatal error that started this is the one to report.
        }
        // The inner handler has ended by now, so this rethrows the first error even when the
        // release failed too.
        throw;
    }
}
PASS_ON(VMode)

bool CSurface::setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force) try {
    // The window must be stored first, since the mode change that follows has no window parameter
    // of its own.
    const auto Apply = [&](int Mode, const TDisplayMode* Display) {
        hWindow = *Window;
        changeVideoMode(Mode, Display);
    };
    // Force rebuilds everything even when the requested mode is already set.
    if (Force) {
        releaseSurfaces();
        Apply(VMode, GMode);
    } else if (VMode == WINDOWED_MODE) {
        // Nothing has been made yet, so there is nothing to release first.
        if (ViewMode == NO_VIEW_MODE) {
            Apply(WINDOWED_MODE, nullptr);
        } else if (ViewMode == WINDOWED_MODE) {
            // Staying windowed keeps the surfaces; only the window handle, its clipper and its
            // rectangle are brought up to date.
            if (*Window != hWindow) {
                hWindow = *Window;
                attachClipper();
            }
            updateWindowRect();
        } else if (ViewMode == FULLSCREEN_MODE) {
            releaseSurfaces();
            Apply(WINDOWED_MODE, nullptr);
        }
    } else if (VMode == FULLSCREEN_MODE) {
        CHECK_AS(GMode != nullptr, "GMode!=NULL");
        // The refresh rate is not compared: a driver may report it differently from what was asked.
        const bool Same = ViewMode == FULLSCREEN_MODE && GMode->Width == DisplayMode.Width &&
                          GMode->Height == DisplayMode.Height && GMode->BitsPerPixel == DisplayMode.BitsPerPixel;
        if (!Same) {
            releaseSurfaces();
            Apply(FULLSCREEN_MODE, GMode);
        }
    }
    // Reached on every path that did not throw, also when the mode was left as it was.
    restoreSurfaces(VMode, GMode);
    return true;
}
PASS_ON(VMode, Force)

bool CSurface::testAndClearLost(int Type) try {
    CHECK_AS(Type >= 0 && Type < CONTENTS_CONSUMERS, "Type>=0 && Type<3", Type);
    // Reading clears the flag for this consumer alone, so each one learns of a loss once and
    // independently of the others.
    return std::exchange(ContentsLost[Type], false);
}
PASS_ON(Type)

// Counted across engine objects, so a set made by a new engine after a switch never takes the number of an old one.
void CSurface::noteSurfacesMade() {
    // The increment comes first, so the first set gets number 1.
    SurfaceSet = ++SurfaceSetsMade;
    std::fill(std::begin(ContentsLost), std::end(ContentsLost), true);
}

void CSurface::markContentsLost(int Type) try {
    CHECK_AS(Type >= 0 && Type < CONTENTS_CONSUMERS, "Type>=0 && Type<3", Type);
    ContentsLost[Type] = true;
}
PASS_ON(Type)

void CSurface::drawFrameBars(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B,
                             const TRect* Clip) {
    const auto Fill = [&](int FillX, int FillY, int FillWidth, int FillHeight, int Alpha) {
        if (Clip != nullptr)
            fillRectangleClipped(Surface, FillX, FillY, FillWidth, FillHeight, R, G, B, *Clip, Alpha);
        else
            fillRectangle(Surface, FillX, FillY, FillWidth, FillHeight, R, G, B, Alpha);
    };
    // Opposite bars would overlap here, so the area is filled solid: a width of 3 with thickness 2
    // fails, as 3 < 4. A width of exactly 4 still splits without overlap.
    if (Width < 2 * Thickness || Height < 2 * Thickness) {
        Fill(X, Y, Width, Height, 255);
        return;
    }
    // The four bars cover the frame once each, so a blending engine gives the same result as an opaque one.
    Fill(X, Y, Width - Thickness, Thickness, 255);
    // Each bar stops short of one corner and leaves it to the next. For 10 x 8 with thickness 2,
    // the top bar covers columns 0..7, the right one rows 0..5, the bottom one columns 2..9 and
    // the left one rows 2..7.
    Fill(X + Thickness, Y + Height - Thickness, Width - Thickness, Thickness, 255);
    Fill(X, Y + Thickness, Thickness, Height - Thickness, 255);
    Fill(X + Width - Thickness, Y, Thickness, Height - Thickness, 255);
}

// Returns the count and also keeps it in NumberOfDisplayModes. An empty list gives 0 and a null
// pointer; otherwise the array must be freed with delete[].
int CSurface::handOutDisplayModes(const std::vector<TDisplayMode>& Usable, TDisplayMode** Modes) {
    NumberOfDisplayModes = static_cast<int>(Usable.size());
    *Modes = nullptr;
    if (Usable.empty()) return 0;
    *Modes = new TDisplayMode[Usable.size()];  // the caller owns the list
    std::copy(Usable.begin(), Usable.end(), *Modes);
    return NumberOfDisplayModes;
}

void CSurface::publishFrameCounters(int ScreenWidth, int ScreenHeight, int ColorDepth) {
    // The copy must come before the resets, or the published frame would show zeros.
    LastFrameCounters = {DrawOperationCount, DrawnPixelCount, TargetSwitchCount, ScreenWidth, ScreenHeight, ColorDepth};
    DrawOperationCount = 0;
    DrawnPixelCount = 0;
    TargetSwitchCount = 0;
}

void CSurface::initFrameTiming() try {
    // The schedule is in microseconds, whereas FrameInterval is in milliseconds; takeNextTurn
    // converts by multiplying by 1000.
    NextFrameTime = static_cast<double>(GetMicroseconds());
    FrameShownSinceStart = false;
    FrameTurnTaken = false;
    FramesPerSecond = 0;
    FrameRateLimit = NO_FRAME_RATE_LIMIT;
    FrameInterval = 1000.0 / NO_FRAME_RATE_LIMIT;
}
PASS_ON()

void CSurface::setFrameRateLimit(int Limit) try {
    if (Limit < MINIMUM_FRAME_RATE_LIMIT)
        FrameRateLimit = MINIMUM_FRAME_RATE_LIMIT;
    else if (Limit <= MAXIMUM_FRAME_RATE_LIMIT)
        FrameRateLimit = Limit;
    else
        FrameRateLimit = NO_FRAME_RATE_LIMIT;
    // A limit of 200 gives 5 ms.
    FrameInterval = 1000.0 / FrameRateLimit;
    // A turn taken under the old limit is dropped, so the next waitForNextFrame goes through the
    // schedule with the new interval.
    FrameTurnTaken = false;
    FrameStatistics->reset();
}
PASS_ON()

double CSurface::takeNextTurn(double Now) {
    if (!FrameShownSinceStart) {
        // Counting the first interval from the engine's start would hold the first picture back by up to a whole
        // interval (20 ms at the default limit) while the window stays empty.
        FrameShownSinceStart = true;
        // Adding the interval just below brings the schedule back to exactly Now, so the first
        // frame does not wait.
        NextFrameTime = Now - FrameInterval * 1000.0;
    }
    // Stepping from the planned time rather than from Now keeps small sleep errors from adding up.
    NextFrameTime += FrameInterval * 1000.0;
    if (NextFrameTime > Now) return NextFrameTime - Now;
    // A late frame moves the schedule up to 1 microsecond before Now, so lost time is not made up
    // by a burst of frames. With an interval of 20000, a plan of 100000 and Now at 150000, the
    // plan becomes 149999 and the next turn is due at 169999.
    if (Now - NextFrameTime > 1) NextFrameTime = Now - 1;
    return 0;
}

void CSurface::waitForNextFrame() try {
    const double Now = static_cast<double>(GetMicroseconds());
    // Counted before the early return below, so frames paced by waitForFrameTurn enter the rate as
    // well.
    ++FrameCounter;
    if (Now - LastRateTime > MICROSECONDS_PER_SECOND) {
        // Divides by the time really passed, which is more than a second: 50 frames in 1250000
        // microseconds give 40.
        FramesPerSecond = FrameCounter * MICROSECONDS_PER_SECOND / (Now - LastRateTime);
        LastRateTime = Now;
        FrameCounter = 0;
    }
    // Moving the schedule on again here would put the next turn a whole interval after the drawing ends, and find
    // the frame late by the time it took to draw.
    if (FrameTurnTaken) {
        // One taken turn excuses one call only; without this reset, later frames would run
        // unpaced.
        FrameTurnTaken = false;
        return;
    }
    // Rounded down to whole milliseconds: 4700 microseconds ahead asks for a sleep of 4.
    if (const double Ahead = takeNextTurn(Now); Ahead > 0)
        SleepMilliseconds(static_cast<int>(static_cast<long long>(Ahead) / 1000));
}
PASS_ON()

void CSurface::waitForFrameTurn() try {
    // Without a view mode no turn is taken, so the schedule and FrameTurnTaken stay untouched.
    if (ViewMode == NO_VIEW_MODE) return;
    FrameTurnTaken = true;
    if (const double Ahead = takeNextTurn(static_cast<double>(GetMicroseconds())); Ahead > 0)
        SleepMilliseconds(static_cast<int>(static_cast<long long>(Ahead) / 1000));
}
PASS_ON()

const TDisplayMode* NearestDisplayMode(const TDisplayMode* Modes, int Count, const TDisplayMode& Wanted) {
    // Tuples compare from left to right: size decides first, then an equal colour depth, then the
    // refresh rate. For 800 x 600 wanted, 1024 x 768 is 224 + 168 = 392 away. A rate of 0 counts
    // as unknown and scores 0, like an exact match.
    const auto Distance = [&Wanted](const TDisplayMode& Mode) {
        const bool RateKnown = Mode.RefreshRate != 0 && Wanted.RefreshRate != 0;
        return std::make_tuple(std::abs(Mode.Width - Wanted.Width) + std::abs(Mode.Height - Wanted.Height),
                               Mode.BitsPerPixel != Wanted.BitsPerPixel,
                               RateKnown ? std::abs(Mode.RefreshRate - Wanted.RefreshRate) : 0);
    };
    // Stays null for an empty list. On a tie the earlier mode is kept, as only a strictly smaller
    // distance replaces it.
    const TDisplayMode* Nearest = nullptr;
    for (const TDisplayMode* Mode = Modes; Mode != Modes + Count; ++Mode)
        if (Nearest == nullptr || Distance(*Mode) < Distance(*Nearest)) Nearest = Mode;
    return Nearest;
}

// With a mask, its pure yellow, red, green or blue picks one of four Colors, and any other mask
// colour leaves the pixel alone. Without one, Colors[1] is the colour to leave alone and every
// other pixel takes Colors[0].
TColor ColorizePixel(const std::uint8_t* Pixel, const std::uint8_t* Mask, const TColor* Colors, bool* Recoloured) {
    static constexpr struct {
        std::uint8_t R, G, B;
        int Color;
    } MASK_COLORS[] = {{255, 255, 0, 0}, {255, 0, 0, 1}, {0, 255, 0, 2}, {0, 0, 255, 3}};
    const TColor Original(Pixel[0], Pixel[1], Pixel[2]);
    const TColor* Target = nullptr;
    if (Mask != nullptr) {
        for (const auto& Entry : MASK_COLORS)
            if (Mask[0] == Entry.R && Mask[1] == Entry.G && Mask[2] == Entry.B) Target = &Colors[Entry.Color];
    } else if (Original != Colors[1]) {
        Target = &Colors[0];
    }
    if (Recoloured != nullptr) *Recoloured = Target != nullptr;
    if (Target == nullptr) return Original;
    // The weights add up to 100, so grey stays within 0..255. Pixel (100, 200, 50) gives 15350 /
    // 100 = 153, and a target component of 128 then yields 153 * 128 / 256 = 76.
    const int Grey = (30 * Original.R + 59 * Original.G + 11 * Original.B) / 100;
    // Dividing by 256 darkens slightly: white tinted with 255 comes out as 254.
    return TColor(Grey * Target->R / 256, Grey * Target->G / 256, Grey * Target->B / 256);
}

CSurface* GetCurrentSurface() {
    if (curSurface) return curSurface.get();
    // A report names the object and the engine number, whatever failed on the way.
    try {
        // If creation throws, curSurface stays null and the next call tries again.
        curSurface = CreateEngine(curEngine);
        CHECK_AS(curSurface != nullptr, "curSurface != NULL");
        return curSurface.get();
    } catch (PROGRAM_ERROR) {
        // Program errors pass unchanged, so their code still reaches the caller; the handlers
        // below wrap other failures with the engine number.
        throw;
    } catch (const TMyException& Cause) {
        throw TMyException(__FILE__, __LINE__, "exception occurred", "curSurface", curSurface.get(), "curEngine",
                           curEngine, Cause);
    } catch (const std::exception& Cause) {
        throw TMyException(__FILE__, __LINE__, "standard exception occurred", "curSurface", curSurface.get(),
                           "curEngine", curEngine, std::string(Cause.what()));
    }
}

// Unlike GetCurrentSurface, asking here does not create an engine.
bool HasCurrentSurface() { return curSurface != nullptr; }

// Destroys the engine object; a later GetCurrentSurface builds a new one from curEngine.
void SurfaceExitInstance() try { curSurface.reset(); }
PASS_ON()

void SetSurfaceForTests(std::unique_ptr<CSurface> Surface) { curSurface = std::move(Surface); }
