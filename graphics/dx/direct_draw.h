// The software engine's own DirectDraw-like layer: memory surfaces in the display's pixel format, fills, plain,
// colour-keyed and scaled blits, locks, a primary that is the window's surface, and multiplying light quads.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/color.h"
#include "platform/large_block_parts.h"
#include "graphics/surface.h"

struct SDL_Surface;
union SDL_Event;

enum TDDResult : int {
    DD_OK = 0,
    DDERR_SURFACEBUSY,
    DDERR_SURFACELOST,
    DDERR_OUTOFVIDEOMEMORY,
    DDERR_INVALIDRECT,
    DDERR_INVALIDPARAMS,
    DDERR_INVALIDMODE,
    DDERR_NOTLOCKED,
    DDERR_GENERIC,
};

enum : unsigned {
    DDBLT_WAIT = 1,
    DDBLT_COLORFILL = 2,
    DDBLT_KEYSRC = 4,
};

enum : int { DDMEMORY_NONE = 0, DDMEMORY_VIDEO = 1, DDMEMORY_SYSTEM = 2 };

struct TDDPixelFormat {
    int BitsPerPixel = 0;
    std::uint32_t RedMask = 0;
    std::uint32_t GreenMask = 0;
    std::uint32_t BlueMask = 0;
    int bytesPerPixel() const { return (BitsPerPixel + 7) / 8; }
};

// The pixel value of a colour in the format: each component cut to its mask's width; 0 below 16 bits.
std::uint32_t ConvertColor(const TDDPixelFormat& Format, int R, int G, int B);

// ConvertColor with the format's shifts worked out once, for loops over many pixels.
class TColorPacker {
public:
    explicit TColorPacker(const TDDPixelFormat& Format);
    std::uint32_t operator()(int R, int G, int B) const { return pack(Red, R) | pack(Green, G) | pack(Blue, B); }

private:
    // Without a test per pixel: a component the format lacks keeps no bits.
    struct TComponent {
        std::uint32_t Keep = 0;  // 0xFF, or 0 for a component the format does not store
        int Drop = 0;            // low bits of the 8-bit component that do not fit
        int Shift = 0;
    };
    static std::uint32_t pack(TComponent Component, int Value) {
        return ((static_cast<std::uint32_t>(Value) & Component.Keep) >> Component.Drop) << Component.Shift;
    }
    TComponent Red, Green, Blue;
};

// Stores a pixel value of BytesPerPixel bytes, lowest byte first.
inline void WritePixelValue(std::uint8_t* At, int BytesPerPixel, std::uint32_t Value) {
    if (BytesPerPixel == 4) {
        std::memcpy(At, &Value, 4);
        return;
    }
    for (int Byte = 0; Byte < BytesPerPixel; ++Byte) At[Byte] = static_cast<std::uint8_t>(Value >> (8 * Byte));
}

// What the layer has done since the counters were last cleared.
struct TDDCounters {
    int Blits = 0;  // plain and colour-keyed copies, scaled or not
    int KeyedBlits = 0;
    int ScaledBlits = 0;
    int ColorFills = 0;
    int Locks = 0;
    int Presents = 0;  // blits and flips that reached the window
    int LightQuads = 0;
    long long LightPixels = 0;  // pixels the light quads multiplied
    long long BlitPixels = 0;  // destination area of all blits and fills
};
extern TDDCounters DDCounters;

class CDirectDraw;

// Eight target pixels of a widening copy: the first source column they take from and each one's column after it.
struct TWideningGroup {
    int First = 0;
    std::uint32_t Picks[8] = {};
};

// Gives a surface's pixels back to where they came from.
struct TSurfaceMemoryRelease {
    TLargeBlockParts* From = nullptr;  // null: the heap's
    std::size_t Bytes = 0;
    void operator()(std::uint8_t* Memory) const {
        if (From != nullptr)
            From->giveBack(Memory, Bytes);
        else
            std::free(Memory);
    }
};

class CDDSurface {
public:
    ~CDDSurface();
    CDDSurface(const CDDSurface&) = delete;
    CDDSurface& operator=(const CDDSurface&) = delete;

    int getWidth() const;
    int getHeight() const;
    const TDDPixelFormat& getPixelFormat() const { return Format; }
    int getMemoryKind() const { return MemoryKind; }

    // The whole surface; a second lock before unlock answers busy. Changing names the part the caller may write
    // (null: all of it).
    TDDResult lock(std::uint8_t** Pixels, int* Pitch, const TEdgeRect* Changing = nullptr);
    TDDResult unlock();
    // Dest and SourceRect must lie inside their surfaces; differing sizes scale. Source is ignored for a fill.
    TDDResult blt(const TEdgeRect& Dest, CDDSurface* Source, const TEdgeRect& SourceRect, unsigned Flags,
                  std::uint32_t FillColor = 0);
    void setColorKey(std::uint32_t Key) { ColorKey = Key; }
    std::uint32_t getColorKey() const { return ColorKey; }
    bool isLost() const { return Lost; }
    // Shows the back buffer of a flipping primary.
    TDDResult flip();
    // Shows SourceRect of Source at Dest of the primary (same sizes). Only what changed in Source since it was last
    // shown there is copied while the window still holds that frame; the whole of Dest reaches the window.
    TDDResult showFrame(const TEdgeRect& Dest, CDDSurface* Source, const TEdgeRect& SourceRect);
    // The primary: lets Source, while nothing has been drawn on it, be drawn straight into the window from the start,
    // its part of the window cleared as it is, so that its first frame is not copied and its own memory not touched
    // where the window holds it. Shows nothing; does nothing where Source could not be shown that way.
    void adoptUndrawn(CDDSurface* Source);
    // Keeps, for colour-keyed copies from this surface, which pixels of each row of each 32 x 32 tile differ from
    // the key, found on the tile's first keyed copy after it changed; such copies then write those pixels without
    // testing them. For surfaces written seldom and copied from often (sprite pages).
    void keepOpaqueRuns() { KeepsOpaqueRuns = true; }

    // Read-back in 8-bit components, for checks of what was drawn; black outside the surface.
    TColor readPixel(int X, int Y);
    // The same for Columns x Rows pixels from (Left, Top), row by row into Out, with the surface mapped once: a
    // window's surface is looked up anew at each mapping.
    void readPixels(int Left, int Top, int Columns, int Rows, TColor* Out);

private:
    friend class CDirectDraw;
    // The first byte of pixel (X, Y), inside the surface, while it is mapped.
    const std::uint8_t* pixelAddress(int X, int Y) const;
    CDDSurface(CDirectDraw* Owner, int Width, int Height, const TDDPixelFormat& Format, int MemoryKind);

    // Points Pixels and Pitch at the current memory (for the primary: the window surface, fetched anew each time).
    bool map();
    void showRows(const TEdgeRect& Dest);
    // What the surface counts against the video memory: its pixels without row slack.
    long long videoMemoryBytes() const { return static_cast<long long>(Width) * Height * Format.bytesPerPixel(); }
    // Notes that Area (clipped to the surface) was written.
    void changed(const TEdgeRect& Area);
    void changedAll() { changed({0, 0, Width, Height}); }
    // The opaque masks of every row (TileColumns per row) with those of the tiles under Area up to date.
    const std::uint32_t* opaqueRuns(const TEdgeRect& Area);

    CDirectDraw* Owner;  // the layer outlives its surfaces: the engine releases them before the layer
    int Width = 0;
    int Height = 0;
    TDDPixelFormat Format;
    int MemoryKind = DDMEMORY_NONE;
    bool IsPrimary = false;
    bool Locked = false;
    bool Lost = false;
    std::uint32_t ColorKey = 0;
    // Black from the start: the system hands out zeroed pages and calloc does not clear them again, so a surface
    // costs no time before it is drawn on. A video-memory surface takes it from the layer's video memory where that
    // has room, else from the heap.
    std::unique_ptr<std::uint8_t[], TSurfaceMemoryRelease> Memory;
    std::uint8_t* Pixels = nullptr;
    int Pitch = 0;
    CDDSurface* BackBuffer = nullptr;  // a flipping primary's; the engine releases the primary right after it

    bool Drawn = false;  // anything written since the surface was made (its memory is all zero until then)
    // What was written since showFrame last took it (empty: nothing).
    TEdgeRect Unshown{0, 0, 0, 0};
    // The primary: the frame that it holds from the last showFrame, as long as nothing else wrote to it since.
    const CDDSurface* ShownSource = nullptr;
    TEdgeRect ShownDest{0, 0, 0, 0};
    TEdgeRect ShownSourceRect{0, 0, 0, 0};
    SDL_Surface* ShownWindowSurface = nullptr;

    // Drawing straight into the window: once a frame of this surface has been shown over the whole window, the
    // part {0, 0, BackingWidth, BackingHeight} lives in the window's surface (Pixels and Pitch point there) and
    // Memory holds the rest, so that showing the next frame copies nothing. Anything that reaches beyond that part,
    // writes to the primary or resizes the window first copies the part back into Memory.
    void reach(const TEdgeRect& Area);
    void bindToWindow(SDL_Surface* WindowSurface, const void* Mark);
    void unbindFromWindow(bool CopyBack);
    static int watchWindow(void* Surface, SDL_Event* Event);
    SDL_Surface* Backing = nullptr;
    const void* BackingMark = nullptr;  // the primary's mark on the window surface when it was bound
    int BackingWidth = 0;
    int BackingHeight = 0;
    int OwnPitch = 0;

    bool KeepsOpaqueRuns = false;
    std::uint32_t RunsKey = 0;
    int TileColumns = 0;
    std::vector<std::uint32_t> OpaqueMasks;  // bit i: pixel i of the tile's row differs from RunsKey
    std::vector<std::uint8_t> TileKnown;     // per tile: its masks hold for the current pixels and RunsKey
};

// A vertex of a light quad: position and the colour the pixels there are multiplied by.
struct TDDLightVertex {
    float X = 0;
    float Y = 0;
    TColor Color;
};

// Multiplies pixels of its target by Gouraud-shaded triangles, as the engine's light effects need.
class CDDLightDevice {
public:
    explicit CDDLightDevice(CDDSurface* Target) : Target(Target) {}
    bool beginScene();
    // Corners top left, top right, bottom left, bottom right of an upright rectangle, shaded as a strip of two
    // triangles split along the diagonal from top right to bottom left.
    void drawQuad(const TDDLightVertex* Corners);
    void endScene();

private:
    CDDSurface* Target;  // owned by the engine, released only after this device
    std::uint8_t* Pixels = nullptr;
    int Pitch = 0;
};

// What the layer pretends the machine offers; tests set it before creating the layer.
struct TDDMachine {
    long long VideoMemoryBytes = 64ll * 1024 * 1024;
    int DisplayBitsPerPixel = 0;  // 0: that of the window surface
    bool LightEffects = true;     // whether a light device can be made on a 3D-capable surface
};
extern TDDMachine DDMachine;

class CDirectDraw {
public:
    // Null when the video system is not running.
    static std::unique_ptr<CDirectDraw> create();
    ~CDirectDraw();
    CDirectDraw(const CDirectDraw&) = delete;
    CDirectDraw& operator=(const CDirectDraw&) = delete;

    // Whether blits scale in both directions; ours always do.
    bool canStretch() const { return true; }
    TDDResult setCooperativeLevel(TWindowHandle Window, bool Exclusive);
    TDDResult setDisplayMode(int Width, int Height, int BitsPerPixel, int RefreshRate);
    // The display mode and format: the window's surface's while the layer draws into it, else the desktop's.
    TDDResult getDisplayMode(TDisplayMode* Mode, TDDPixelFormat* Format);
    // The display modes of the window's screen in the driver's order.
    TDDResult enumDisplayModes(std::vector<TDisplayMode>* Modes);
    // Whether another program holds the display exclusively; never so here.
    TDDResult testCooperativeLevel() const { return DD_OK; }
    // With BackBuffer (non-null): a flipping chain with one back buffer of the display's size.
    TDDResult createPrimarySurface(std::unique_ptr<CDDSurface>* Surface, std::unique_ptr<CDDSurface>* BackBuffer);
    TDDResult createOffscreenSurface(int Width, int Height, bool VideoMemoryOnly, std::unique_ptr<CDDSurface>* Surface);
    std::unique_ptr<CDDLightDevice> createLightDevice(CDDSurface* Target);
    TWindowHandle getWindow() const { return Window; }
    // The size of the screen the window is on.
    void getScreenSize(int* Width, int* Height) const;

private:
    friend class CDDSurface;
    CDirectDraw() = default;
    SDL_Surface* windowSurface() const;
    TDDPixelFormat displayFormat() const;

    TWindowHandle Window = nullptr;
    bool Exclusive = false;
    bool Fullscreen = false;
    TDisplayMode FullscreenMode;
    long long VideoMemoryUsed = 0;
    // The video-memory surfaces' pixels, packed on large pages: made with the layer, given up after its surfaces.
    std::unique_ptr<TLargeBlockParts> VideoMemory;
    CDDSurface* WindowBacked = nullptr;  // the surface drawn straight into the window, if any
    std::vector<int> StretchColumns;     // a scaled blit's source column per target column, kept between blits
    std::vector<TWideningGroup> WideningGroups;  // likewise, the groups of eight of a widening blit
    // Gives the window's surface back to the primary alone: the backed surface takes its part into its memory.
    void releaseWindowBacking();
};
