// The graphics engine interface through which every drawing goes, the current engine and frame pacing.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "appstate/display_mode.h"
#include "foundation/color.h"

struct SDL_Window;
class TTimingStatistics;

// The window the engines draw into.
using TWindowHandle = SDL_Window*;

// The consumers of surface contents that ask testAndClearLost, each by its number.
enum : int {
    AUTOMAP_CONTENTS = 0,
    GRAPHICS_CACHE_CONTENTS = 1,
    MAP_VIEW_CONTENTS = 2,
    CONTENTS_CONSUMERS = 3,
};

enum : int {
    PRIMARY_SURFACE = 0,  // what the user sees; only presentFrame writes to it
    SCREEN_SURFACE = 1,   // back buffer in which every frame is composed
    TEMP_SURFACE = 2,     // 480 x 352: map view target, light effects, first stretch staging area
    STRETCH_SURFACE = 3,  // 550 x 440: second stretch staging area
    CACHE_SURFACE = 4,    // 512 x 384
    AUTOMAP_SURFACE = 5,  // 106 x 106
    SPRITE_SURFACE = 6,   // first of 16 sprite pages
    NUMBER_OF_SPRITE_SURFACES = 16,
};

// 65535 stands for no limit.
constexpr int NO_FRAME_RATE_LIMIT = 65535;

// Edges are half-open: x + width is the first column outside.
struct TRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr void clear() { *this = TRect(); }
    constexpr bool operator==(const TRect&) const = default;
};
using TRectangle = TRect;

// A rectangle by its edges, as copies are clipped; right and bottom are the first column and row outside.
struct TEdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const TEdgeRect&) const = default;
};

// The edges of the area at (X, Y) of Width x Height, as every engine clips its copies.
constexpr TEdgeRect Edges(int X, int Y, int Width, int Height) { return {X, Y, X + Width, Y + Height}; }
constexpr TEdgeRect Edges(TRect Rect) { return Edges(Rect.x, Rect.y, Rect.width, Rect.height); }
constexpr TEdgeRect Intersection(const TEdgeRect& A, const TEdgeRect& B) {
    return {A.left > B.left ? A.left : B.left, A.top > B.top ? A.top : B.top, A.right < B.right ? A.right : B.right,
            A.bottom < B.bottom ? A.bottom : B.bottom};
}
constexpr bool Empty(const TEdgeRect& Area) { return Area.left >= Area.right || Area.top >= Area.bottom; }
// The smallest area around both; an empty one adds nothing.
constexpr TEdgeRect Enclosing(const TEdgeRect& A, const TEdgeRect& B) {
    if (Empty(A)) return B;
    if (Empty(B)) return A;
    return {A.left < B.left ? A.left : B.left, A.top < B.top ? A.top : B.top, A.right > B.right ? A.right : B.right,
            A.bottom > B.bottom ? A.bottom : B.bottom};
}
constexpr bool Contains(const TEdgeRect& Outer, const TEdgeRect& Inner) {
    return Outer.left <= Inner.left && Outer.top <= Inner.top && Outer.right >= Inner.right &&
           Outer.bottom >= Inner.bottom;
}
// Whether a non-empty Area lies wholly on a surface of Width x Height.
constexpr bool InsideSurface(const TEdgeRect& Area, int Width, int Height) {
    return Area.left >= 0 && Area.top >= 0 && Area.right <= Width && Area.bottom <= Height && Area.left < Area.right &&
           Area.top < Area.bottom;
}

// The sizes of the surfaces below the sprite pages; the window's two take the client area when it is read.
constexpr TEdgeRect FIXED_SURFACE_RECTS[SPRITE_SURFACE] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 480, 352}, {0, 0, 550, 440}, {0, 0, 512, 384}, {0, 0, 106, 106},
};

// A clip rectangle that clips nothing.
constexpr TRect UNLIMITED_CLIP = {0, 0, 0x1FFFFFFF, 0x1FFFFFFF};

// What every engine counts while composing a frame; presentFrame publishes and restarts them.
struct TFrameCounters {
    int DrawOperations = 0;  // fills and copies
    int DrawnPixels = 0;     // their destination area; a point counts 1
    int TargetSwitches = 0;  // changes of the drawing target
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int ColorDepth = 0;
};
extern int DrawOperationCount;
extern int DrawnPixelCount;
extern int TargetSwitchCount;
extern int CreatedSurfaceCount;  // surfaces created since the last createSurfaces
extern TFrameCounters LastFrameCounters;

class CSurface {
public:
    CSurface();
    virtual ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    virtual void setTargetSurface(int Surface);
    virtual void clear(int Surface, int R, int G, int B, int Alpha) = 0;
    virtual void drawPoint(int Surface, int X, int Y, int R, int G, int B) = 0;
    virtual void fillRectangleClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, TRect Clip,
                                      int Alpha) = 0;
    virtual void fillRectangle(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int Alpha) = 0;
    // Lines and frames are opaque fills, so every engine draws them through its fillRectangle.
    virtual void drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B);
    virtual void drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B);
    virtual void drawFrameClipped(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B,
                                  TRect Clip);
    virtual void drawFrame(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B);
    // Data: Width x Height pixels, 3 bytes R, G, B each, or 4 with alpha.
    virtual void writePixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                             bool HasAlpha) = 0;
    // Mask: an image like Data, or null; Colors: four colours.
    virtual void writeColorizedPixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                                      const std::uint8_t* Mask, const TColor* Colors) = 0;
    // Both cut to the target surface and go through the clipped forms.
    virtual void copyRectangle(int ToSurface, int X, int Y, int FromSurface, TRect FromRect);
    virtual void copyRectangleTransparent(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int R, int G,
                                          int B);
    virtual void copyRectangleClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) = 0;
    virtual void copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int R,
                                                 int G, int B, TRect Clip) = 0;
    // Answers the destination area.
    virtual int stretchRectangle(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) = 0;
    virtual void stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R, int G,
                                             int B, int BackR, int BackG, int BackB) = 0;
    virtual void stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R,
                                                    int G, int B, int BackR, int BackG, int BackB, TRect Clip) = 0;
    // CornerColors: four per rectangle, top left, top right, bottom left, bottom right.
    virtual void drawLightQuads(int Surface, int Count, const TRect* Rects, const TColor* CornerColors) = 0;
    virtual void setColorKey(int Surface, TColor Color);
    virtual void setColorKeyRGB(int Surface, int R, int G, int B) = 0;
    virtual bool clipRectangle(TRect Clip, TEdgeRect* Dest, TEdgeRect* Source);
    virtual void attachClipper();
    virtual void updateWindowRect() = 0;
    virtual void setVideoMode(int VMode, const TDisplayMode* GMode) = 0;
    virtual void releaseSurfaces() = 0;
    virtual bool createSurfaces() = 0;
    // setVideoMode, then createSurfaces; a fatal error releases everything before it passes on.
    virtual void changeVideoMode(int VMode, const TDisplayMode* GMode);
    virtual void restoreSurfaces(int VMode, const TDisplayMode* GMode) = 0;
    virtual void setAntialiasing(bool On) = 0;
    virtual void addDirtyRectangle(int X, int Y, int Width, int Height);
    // For a frame whose picture changed only inside Area: the screen surface may take its drawing there alone, and
    // keeps what the last frame left outside (its back buffer persists). Null: the whole screen again. An engine may
    // draw more than the area; only engine 2 cuts, where every pass over the window costs the most.
    virtual void setFrameClip(const TRect* Area);
    virtual void presentFrame() = 0;
    // The window's pixels may not be those the last present showed, though no event of the window said so (a display
    // that lags gave the window its size late): the next present shows the whole frame. For an engine that presents
    // only what changed; the others show the whole frame at every present.
    virtual void presentWholeNext() {}
    // Re-creates the surfaces only when the view or display mode changes or Force asks for it; always true.
    virtual bool setViewMode(TWindowHandle* Window, int VMode, const TDisplayMode* GMode, bool Force);
    // The caller owns the array in *Modes.
    virtual int getDisplayModes(TDisplayMode** Modes) = 0;
    virtual int getNumberOfSpriteSurfaces() = 0;
    virtual void getSurfaceRect(int Surface, TRect* Rect) = 0;
    virtual void setSurfaceRect(int Surface, int X, int Y, int Width, int Height);
    // Type: 0 automap, 1 graphics caches, 2 map view (below CONTENTS_CONSUMERS). True once for each consumer after
    // every making of the surfaces, and only its own question clears it: a new set made by a call outside any frame
    // (a change of view mode), or in a frame in which the consumer draws nothing, still reaches it when it next asks.
    virtual bool testAndClearLost(int Type);
    // The number of the set of surfaces in use; each making of surfaces, in any engine object, takes a new one. A
    // holder of contents on the surfaces other than the consumers of testAndClearLost keeps the number it drew under.
    std::uint64_t getSurfaceSet() const { return SurfaceSet; }
    virtual bool isLost() = 0;
    virtual bool supportsLightEffects() = 0;
    // 0 not created, 1 video memory, 2 system memory.
    virtual int getSurfaceMemory(int Surface) = 0;
    virtual void InitSurfaces() = 0;
    virtual void ExitSurfaces() = 0;
    virtual bool TestEngine();

    // The forms the toolkit calls, with rectangles and colours as records.
    void clear(int Surface, TColor Color, int Alpha) { clear(Surface, Color.R, Color.G, Color.B, Alpha); }
    void drawPoint(int Surface, int X, int Y, TColor Color) { drawPoint(Surface, X, Y, Color.R, Color.G, Color.B); }
    void fillRectangle(int Surface, TRect Rect, TColor Color, int Alpha) {
        fillRectangle(Surface, Rect.x, Rect.y, Rect.width, Rect.height, Color.R, Color.G, Color.B, Alpha);
    }
    void fillRectangleClipped(int Surface, TRect Rect, TColor Color, TRect Clip, int Alpha) {
        fillRectangleClipped(Surface, Rect.x, Rect.y, Rect.width, Rect.height, Color.R, Color.G, Color.B, Clip, Alpha);
    }
    void drawHorizontalLine(int Surface, int X, int Y, int Length, TColor Color) {
        drawHorizontalLine(Surface, X, Y, Length, Color.R, Color.G, Color.B);
    }
    void drawVerticalLine(int Surface, int X, int Y, int Length, TColor Color) {
        drawVerticalLine(Surface, X, Y, Length, Color.R, Color.G, Color.B);
    }
    void drawFrame(int Surface, TRect Rect, int Thickness, TColor Color) {
        drawFrame(Surface, Rect.x, Rect.y, Rect.width, Rect.height, Thickness, Color.R, Color.G, Color.B);
    }
    void drawFrameClipped(int Surface, TRect Rect, int Thickness, TColor Color, TRect Clip) {
        drawFrameClipped(Surface, Rect.x, Rect.y, Rect.width, Rect.height, Thickness, Color.R, Color.G, Color.B, Clip);
    }
    void copyRectangleTransparent(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TColor Key) {
        copyRectangleTransparent(ToSurface, X, Y, FromSurface, FromRect, Key.R, Key.G, Key.B);
    }
    void copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TColor Key,
                                         TRect Clip) {
        copyRectangleTransparentClipped(ToSurface, X, Y, FromSurface, FromRect, Key.R, Key.G, Key.B, Clip);
    }
    void stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, TColor Key,
                                     TColor Background) {
        stretchRectangleTransparent(ToSurface, ToRect, FromSurface, FromRect, Key.R, Key.G, Key.B, Background.R,
                                    Background.G, Background.B);
    }
    void stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, TColor Key,
                                            TColor Background, TRect Clip) {
        stretchRectangleTransparentClipped(ToSurface, ToRect, FromSurface, FromRect, Key.R, Key.G, Key.B, Background.R,
                                           Background.G, Background.B, Clip);
    }

    // Read-back of what was drawn, for tests and screenshots: Area's pixels row by row in 8-bit components, (0, 0, 0)
    // where the surface has none. The screen is read before presentFrame. The second form reads into Pixels and keeps
    // its memory: a check that reads whole screens after every frame then allocates nothing anew.
    std::vector<TColor> readPixels(int Surface, TRect Area) {
        std::vector<TColor> Pixels;
        readPixels(Surface, Area, Pixels);
        return Pixels;
    }
    virtual void readPixels(int Surface, TRect Area, std::vector<TColor>& Pixels) = 0;
    TColor readPixel(int Surface, int X, int Y) { return readPixels(Surface, {X, Y, 1, 1}).front(); }

    void initFrameTiming();
    // Below 10 gives 10, above 200 no limit.
    void setFrameRateLimit(int Limit);
    // Sleeps until the next frame is due; a late frame restarts the schedule instead of catching up. The first frame
    // after initFrameTiming is not held back: the limit spaces frames, and nothing was shown before it. A frame whose
    // turn waitForFrameTurn took is shown at once: it was composed at its turn.
    void waitForNextFrame();
    // The same wait before a frame is composed rather than before it is shown. The turn counts from when the
    // composition begins, so the time the drawing takes is not added to the interval: a frame drawn in less than
    // the interval comes once per interval. A late frame restarts the schedule here as in waitForNextFrame.
    void waitForFrameTurn();

    TWindowHandle hWindow = nullptr;
    int ViewMode = NO_VIEW_MODE;
    TDisplayMode DisplayMode;
    bool Lost = false;
    bool HardwareStretch = false;
    int NumberOfDisplayModes = 0;
    int NumberOfSpriteSurfaces = 0;
    double NextFrameTime = 0;  // microseconds on the clock of GetMicroseconds
    bool FrameShownSinceStart = false;
    bool FrameTurnTaken = false;  // from waitForFrameTurn to the waitForNextFrame of the frame composed at that turn
    double FrameInterval = 0;     // milliseconds
    double FramesPerSecond = 0;
    int FrameRateLimit = NO_FRAME_RATE_LIMIT;
    std::unique_ptr<TTimingStatistics> FrameStatistics;

protected:
    // Filling shared by every engine: a frame as four bars, or one rectangle when too small for that.
    void drawFrameBars(int Surface, int X, int Y, int Width, int Height, int Thickness, int R, int G, int B,
                       const TRect* Clip);
    // The checks of a transparent stretch through TEMP_SURFACE and STRETCH_SURFACE, whose sizes must hold it.
    void checkStretchStaging(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect);
    // Hands a mode list to the caller of getDisplayModes as a new array (none when empty) and counts it.
    int handOutDisplayModes(const std::vector<TDisplayMode>& Usable, TDisplayMode** Modes);
    // Publishes the counters of the frame just composed and starts them again.
    void publishFrameCounters(int ScreenWidth, int ScreenHeight, int ColorDepth);
    // Every engine's createSurfaces, once the new set stands: each consumer of contents learns of it.
    void noteSurfacesMade();
    // One consumer's contents are gone though the surfaces stay (OpenGL: the display changed under the map view).
    void markContentsLost(int Type);

private:
    // Moves the schedule on to the frame due next; the microseconds until it is due, 0 for a late frame, which
    // restarts the schedule.
    double takeNextTurn(double Now);

    std::uint64_t SurfaceSet = 0;  // 0 until the first set is made
    bool ContentsLost[CONTENTS_CONSUMERS] = {};
};

// The recolouring of writeColorizedPixels for one pixel; Mask is null without a mask. Recoloured, when given, tells
// whether a colour was applied or the pixel kept its own.
TColor ColorizePixel(const std::uint8_t* Pixel, const std::uint8_t* Mask, const TColor* Colors,
                     bool* Recoloured = nullptr);

// The listed mode nearest to Wanted, for a full-screen mode the screen does not offer: least difference in width plus
// height first, then the same colour depth, then the nearest refresh rate (0, unknown, is near every rate); the
// first listed of equals. Null for an empty list.
const TDisplayMode* NearestDisplayMode(const TDisplayMode* Modes, int Count, const TDisplayMode& Wanted);

extern int curEngine;
extern int CommandLineEngine;  // -1 when the command line names none
extern TWindowHandle MainWindowHandle;

// The engine of curEngine, created on first use; an object already present is returned whatever curEngine says.
CSurface* GetCurrentSurface();

// Whether an engine object exists now; asking creates none.
bool HasCurrentSurface();

// Deletes the current engine object, so that the next GetCurrentSurface creates the engine of curEngine.
void SurfaceExitInstance();

// Makes Surface the current engine object in place of the one before, for a test that records the drawing.
void SetSurfaceForTests(std::unique_ptr<CSurface> Surface);
