/*
 * Draws the game's numbered surfaces through CDirectDraw. A surface number indexes the parallel
 * arrays Surface, Rect and MemoryKind, and the drawing calls quietly do nothing when the number is
 * out of range or its slot is empty. Copies and fills end in blit, while single pixels and raw
 * image data are written under a TSurfaceLock. The calls build on one another: InitSurfaces
 * creates DirectDraw, then hWindow has to be set, setVideoMode picks the mode and the rectangles,
 * and createSurfaces fills the slots. After that presentFrame shows what was drawn on
 * SCREEN_SURFACE, until releaseSurfaces empties the slots and clears the mode.
 */
#include "graphics/dx/surface_dx.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "appstate/preferences.h"
#include "foundation/error.h"
#include "platform/sleep.h"

namespace {
constexpr auto FATAL_NO_CLIPPER = static_cast<PROGRAM_ERROR>(10);
constexpr auto FATAL_COOPERATIVE_LEVEL = static_cast<PROGRAM_ERROR>(11);
constexpr auto FATAL_DISPLAY_MODE = static_cast<PROGRAM_ERROR>(12);
constexpr auto FATAL_NO_PRIMARY_SURFACE = static_cast<PROGRAM_ERROR>(13);
constexpr auto FATAL_NO_SCREEN_SURFACE = static_cast<PROGRAM_ERROR>(14);
constexpr auto FATAL_NO_TEMP_SURFACE = static_cast<PROGRAM_ERROR>(15);

// Used twice, for the sprite rectangles set in InitSurfaces and for the pages made in
// createSurfaces; both need the same size, since getSurfaceRect reports the rectangle and not the
// page itself.
constexpr int SURFACE_DX_SPRITE_PAGE_SIZE = 320;
// Failing to create one of pages 0 to 7 is fatal; from page 8 on, a failure only ends the creation
// of further pages.
constexpr int REQUIRED_SPRITE_PAGES = 8;
// Applied at three points: display modes below it are not listed, createSurfaces refuses such a
// display, and TSurfaceLock::usable rejects such a surface.
constexpr int MINIMUM_BITS_PER_PIXEL = 16;
constexpr int SURFACE_DX_MINIMUM_MODE_WIDTH = 640;
constexpr int SURFACE_DX_MINIMUM_MODE_HEIGHT = 480;
constexpr int SELF_TEST_SIZE = 32;

// Writes one pixel of a locked surface; positions outside it are left alone.
void PutPixel(std::uint8_t* Pixels, int Pitch, const CDDSurface& Target, int X, int Y, std::uint32_t Value) {
    // In takes inclusive bounds, hence the minus one. Callers rely on this check instead of
    // clipping first.
    if (!In(X, 0, Target.getWidth() - 1) || !In(Y, 0, Target.getHeight() - 1)) return;
    const int Bytes = Target.getPixelFormat().bytesPerPixel();
    // Pitch is in bytes and can exceed width times pixel size, so rows have to be stepped by it.
    // With a pitch of 2560 and four bytes a pixel, the pixel at 3, 2 starts at byte 2 * 2560 + 3 *
    // 4 = 5132.
    WritePixelValue(Pixels + static_cast<long>(Y) * Pitch + static_cast<long>(X) * Bytes, Bytes, Value);
}

// One row of writePixels into a surface of four bytes a pixel, with the pixel's size and the alpha test fixed when
// compiling, and for the common format (eight bits each of red, green and blue from the top) its packing too: the
// sprite caches fill their pages through it.
template <bool HasAlpha, bool Common>
void WritePixelRow32(std::uint8_t* At, const std::uint8_t* Source, int Count, const TColorPacker& Pack,
                     std::uint32_t Transparent) {
    // Source bytes per pixel: red, green, blue and, with HasAlpha, a fourth for alpha. The
    // destination step stays four bytes either way.
    constexpr int STEP = HasAlpha ? 4 : 3;
    for (int Column = 0; Column < Count; ++Column, Source += STEP) {
        // The common packing leaves the top byte zero: components 0x12, 0x34 and 0x56 give
        // 0x00123456.
        const std::uint32_t Packed = Common ? std::uint32_t(Source[0]) << 16 | std::uint32_t(Source[1]) << 8 | Source[2]
                                            : Pack(Source[0], Source[1], Source[2]);
        // Only alpha 0 is transparent; alpha 1 already counts as opaque, as nothing is blended.
        // HasAlpha is tested first, because in three-byte data Source[3] belongs to the next
        // pixel, or lies past the end after the last one.
        const std::uint32_t Value = HasAlpha && Source[3] == 0 ? Transparent : Packed;
        // memcpy puts no alignment demand on At, unlike a store through a 32-bit pointer.
        std::memcpy(At + 4 * Column, &Value, 4);
    }
}

// Whether the packer packs as the common format does: each component's mask and shift show in its full value.
bool PacksCommonFormat(const TColorPacker& Pack) {
    // Pure red, green and blue together settle the position and width of each component. A format
    // with red and blue swapped would give 0x0000FF for red and so fail the first test.
    return Pack(255, 0, 0) == 0xFF0000 && Pack(0, 255, 0) == 0x00FF00 && Pack(0, 0, 255) == 0x0000FF;
}

// A lock that waits while the surface is busy and is released by its destructor.
class TSurfaceLock {
public:
    // Changing: the part that will be written, if not all of it.
    explicit TSurfaceLock(CDDSurface* Target, const TEdgeRect* Changing = nullptr) : Target(Target) {
        // Pixels stays null for a missing surface, so usable() is false and callers need no null
        // check of their own before locking.
        if (Target == nullptr) return;
        TDDResult Result;
        while ((Result = Target->lock(&Pixels, &Pitch, Changing)) == DDERR_SURFACEBUSY) SleepMilliseconds(0);
        // A null Pixels is the one mark of a failed lock: usable() reads it, and the destructor
        // then skips the unlock that was never earned.
        if (Result != DD_OK) Pixels = nullptr;
    }
    ~TSurfaceLock() {
        if (Pixels != nullptr) Target->unlock();
    }
    // A copy would unlock the same surface a second time.
    TSurfaceLock(const TSurfaceLock&) = delete;
    TSurfaceLock& operator=(const TSurfaceLock&) = delete;
    // Pixels is tested first because it can only be set when Target is not null; the other order
    // would dereference a missing surface.
    bool usable() const { return Pixels != nullptr && Target->getPixelFormat().BitsPerPixel >= MINIMUM_BITS_PER_PIXEL; }
    std::uint8_t* Pixels = nullptr;
    // Bytes from the start of one row to the start of the next, filled in by lock.
    int Pitch = 0;

private:
    CDDSurface* Target;
};
}  // namespace

std::unique_ptr<CSurface> CreateSurfaceDX() { return std::make_unique<CSurfaceDX>(); }

CSurfaceDX::~CSurfaceDX() { CreatedSurfaceCount = 0; }

// Returns null both for a number outside the array and for a slot with no surface. Ownership stays
// with Surface, so the pointer must not be kept across releaseSurfaces or growScreenSurface.
CDDSurface* CSurfaceDX::existing(int Number) {
    if (!In(Number, 0, NUMBER_OF_SURFACES - 1)) return nullptr;
    return Surface[Number].get();
}

void CSurfaceDX::readPixels(int Number, TRect Area, std::vector<TColor>& Pixels) {
    // The result has width times height entries whatever happens, holding default colours if the
    // surface is missing. A negative width or height counts as 0 and gives an empty vector.
    Pixels.assign(static_cast<std::size_t>(std::max(Area.width, 0) * std::max(Area.height, 0)), TColor());
    CDDSurface* Target = existing(Number);
    if (Target != nullptr && !Pixels.empty())
        Target->readPixels(Area.x, Area.y, Area.width, Area.height, Pixels.data());
}

// The common end of fills, copies and stretches. It does no clipping itself, so callers that need
// it trim both rectangles first; a stretch is simply a Source and Dest of different size.
void CSurfaceDX::blit(int ToSurface, const TEdgeRect& Dest, int FromSurface, const TEdgeRect& Source, unsigned Flags,
                      std::uint32_t FillColor) {
    CDDSurface* Target = existing(ToSurface);
    // A colour fill has no source, so FromSurface is ignored and may be any number.
    CDDSurface* From = (Flags & DDBLT_COLORFILL) != 0 ? nullptr : existing(FromSurface);
    if (Target == nullptr || ((Flags & DDBLT_COLORFILL) == 0 && From == nullptr)) return;
    TDDResult Result;
    // A busy surface is retried until the result changes; any other failure drops the operation
    // without telling the caller.
    while ((Result = Target->blt(Dest, From, Source, Flags | DDBLT_WAIT, FillColor)) == DDERR_SURFACEBUSY)
        SleepMilliseconds(0);
    if (Result != DD_OK) return;
    ++DrawOperationCount;
    // Edges are exclusive on the right and bottom: a Dest from 10, 20 to 30, 25 adds 20 * 5 = 100
    // pixels. Only successful blits reach the counters.
    DrawnPixelCount += (Dest.right - Dest.left) * (Dest.bottom - Dest.top);
}

void CSurfaceDX::clear(int, int, int, int, int) {}

void CSurfaceDX::drawPoint(int Number, int X, int Y, int R, int G, int B) {
    CDDSurface* Target = existing(Number);
    // Names the single pixel as the part being changed, so the lock need not cover the whole
    // surface.
    const TEdgeRect Changing = Edges(X, Y, 1, 1);
    TSurfaceLock Lock(Target, &Changing);
    if (!Lock.usable()) return;
    PutPixel(Lock.Pixels, Lock.Pitch, *Target, X, Y, ConvertColor(Target->getPixelFormat(), R, G, B));
    ++DrawOperationCount;
    ++DrawnPixelCount;
}

// The last parameter, the alpha, is ignored: the fill replaces what was there.
void CSurfaceDX::fillRectangle(int Number, int X, int Y, int Width, int Height, int R, int G, int B, int) {
    CDDSurface* Target = existing(Number);
    if (Target == nullptr) return;
    // The 0 and the empty rectangle only fill the source parameters, which a colour fill does not
    // look up.
    blit(Number, Edges(X, Y, Width, Height), 0, {}, DDBLT_COLORFILL, ConvertColor(Target->getPixelFormat(), R, G, B));
}

void CSurfaceDX::fillRectangleClipped(int Number, int X, int Y, int Width, int Height, int R, int G, int B, TRect Clip,
                                      int Alpha) {
    TEdgeRect Dest = Edges(X, Y, Width, Height);
    // clipRectangle trims a destination and a source together; a fill has no source, so a copy of
    // Dest stands in and is dropped.
    TEdgeRect Unused = Dest;
    if (!clipRectangle(Clip, &Dest, &Unused)) return;
    fillRectangle(Number, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, R, G, B, Alpha);
}

// Data holds Height rows of Width pixels with no padding between them, three bytes a pixel or four
// with HasAlpha. X and Y may be negative or the image may reach past the surface; only the overlap
// is written.
void CSurfaceDX::writePixels(int Number, int X, int Y, int Width, int Height, const std::uint8_t* Data, bool HasAlpha) {
    CDDSurface* Target = existing(Number);
    const TEdgeRect Changing = Edges(X, Y, Width, Height);
    TSurfaceLock Lock(Target, &Changing);
    if (!Lock.usable()) return;
    const TColorPacker Pack(Target->getPixelFormat());
    // Pixels of alpha 0 become the grey that the sprite caches treat as transparent.
    const std::uint32_t Transparent = Pack(64, 64, 64);
    const int Step = HasAlpha ? 4 : 3;
    // Only the part inside the surface is written; the data keeps its own rows.
    const int FirstColumn = std::max(0, -X), EndColumn = std::min(Width, Target->getWidth() - X);
    // The columns and rows are cut the same way. On a surface 640 wide, an image of width 20 at X
    // = -5 writes columns 5 to 19, and at X = 630 columns 0 to 9. An image wholly outside gives an
    // end at or before the start, and the loops do not run.
    const int FirstRow = std::max(0, -Y), EndRow = std::min(Height, Target->getHeight() - Y);
    const int Bytes = Target->getPixelFormat().bytesPerPixel();
    // Tested once per call, since the target's format cannot differ between rows.
    const bool Common = PacksCommonFormat(Pack);
    for (int Row = FirstRow; Row < EndRow; ++Row) {
        // Skips whole rows at the image's full Width, not the clipped one: row 2, first column 5,
        // width 20 and four bytes a pixel start at (40 + 5) * 4 = 180.
        const std::uint8_t* Source = Data + (static_cast<long>(Row) * Width + FirstColumn) * Step;
        std::uint8_t* At =
            Lock.Pixels + static_cast<long>(Y + Row) * Lock.Pitch + static_cast<long>(X + FirstColumn) * Bytes;
        // Both flags are turned into template arguments here, so the row loop has no choice left
        // to make for each pixel.
        if (Bytes == 4) {
            const int Count = EndColumn - FirstColumn;
            if (Common)
                HasAlpha ? WritePixelRow32<true, true>(At, Source, Count, Pack, Transparent)
                         : WritePixelRow32<false, true>(At, Source, Count, Pack, Transparent);
            else
                HasAlpha ? WritePixelRow32<true, false>(At, Source, Count, Pack, Transparent)
                         : WritePixelRow32<false, false>(At, Source, Count, Pack, Transparent);
            continue;
        }
        // The slower path for surfaces of other pixel sizes. It applies the same alpha rule as
        // WritePixelRow32, and the two must be changed together.
        for (int Column = FirstColumn; Column < EndColumn; ++Column, Source += Step, At += Bytes) {
            WritePixelValue(At, Bytes,
                            HasAlpha && Source[3] == 0 ? Transparent : Pack(Source[0], Source[1], Source[2]));
        }
    }
}

// Data and Mask both hold three bytes a pixel in rows without padding. Mask may be null, and
// ColorizePixel is then called with the null pointer for each pixel.
void CSurfaceDX::writeColorizedPixels(int Number, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                                      const std::uint8_t* Mask, const TColor* Colors) {
    CDDSurface* Target = existing(Number);
    const TEdgeRect Changing = Edges(X, Y, Width, Height);
    TSurfaceLock Lock(Target, &Changing);
    if (!Lock.usable()) return;
    const TColorPacker Pack(Target->getPixelFormat());
    for (int Row = 0; Row < Height; ++Row)
        for (int Column = 0; Column < Width; ++Column) {
            const TColor Color = ColorizePixel(Data, Mask, Colors);
            PutPixel(Lock.Pixels, Lock.Pitch, *Target, X + Column, Y + Row, Pack(Color.R, Color.G, Color.B));
            // The pointers move on for pixels that PutPixel rejects as well; otherwise an image
            // hanging over an edge would shift its remaining pixels.
            Data += 3;
            if (Mask != nullptr) Mask += 3;
        }
}

void CSurfaceDX::setColorKeyRGB(int Number, int R, int G, int B) {
    CDDSurface* Target = existing(Number);
    if (Target == nullptr) return;
    // Every keyed copy sets the key again, nearly always to the same colour.
    const TDDPixelFormat& Format = Target->getPixelFormat();
    // Packs the wanted colour into one number for comparison with the last one: 255, 0, 128
    // becomes 0xFF0080.
    const int RGB = (R & 0xFF) << 16 | (G & 0xFF) << 8 | (B & 0xFF);
    // The same colour has another value in another pixel format, so a change of depth or of any
    // mask also forces a new conversion.
    if (RGB != KeyRGB || Format.BitsPerPixel != KeyFormat.BitsPerPixel || Format.RedMask != KeyFormat.RedMask ||
        Format.GreenMask != KeyFormat.GreenMask || Format.BlueMask != KeyFormat.BlueMask) {
        KeyRGB = RGB;
        KeyFormat = Format;
        KeyValue = ConvertColor(Format, R, G, B);
    }
    // Only the conversion is cached, not which surface holds the key, so the key is set on every
    // call.
    Target->setColorKey(KeyValue);
}

void CSurfaceDX::copyRectangleClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) {
    TEdgeRect Dest = Edges(X, Y, FromRect.width, FromRect.height);
    // Starts at the same size as Dest, and clipRectangle trims both, so the copy stays one to one.
    TEdgeRect Source = Edges(FromRect);
    if (!clipRectangle(Clip, &Dest, &Source)) return;
    blit(ToSurface, Dest, FromSurface, Source, 0);
}

void CSurfaceDX::copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int R,
                                                 int G, int B, TRect Clip) {
    TEdgeRect Dest = Edges(X, Y, FromRect.width, FromRect.height);
    TEdgeRect Source = Edges(FromRect);
    if (!clipRectangle(Clip, &Dest, &Source)) return;
    // The key belongs to the source surface and has to be in place before the blit that uses it.
    // It stays set on that surface afterwards.
    setColorKeyRGB(FromSurface, R, G, B);
    blit(ToSurface, Dest, FromSurface, Source, DDBLT_KEYSRC);
}

int CSurfaceDX::stretchRectangle(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) {
    blit(ToSurface, Edges(ToRect), FromSurface, Edges(FromRect), 0);
    // The area asked for, returned even if the blit did nothing.
    return ToRect.width * ToRect.height;
}

void CSurfaceDX::stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R, int G,
                                             int B, int BackR, int BackG, int BackB) try {
    // At equal size nothing is scaled, so a single keyed copy does and the staging surfaces are
    // left alone.
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height) {
        copyRectangleTransparent(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, R, G, B);
        return;
    }
    TRect Clip;
    // Clipping to the target's whole rectangle makes this the same as the clipped version.
    getSurfaceRect(ToSurface, &Clip);
    stretchRectangleTransparentClipped(ToSurface, ToRect, FromSurface, FromRect, R, G, B, BackR, BackG, BackB, Clip);
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceDX::stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int R,
                                                    int G, int B, int BackR, int BackG, int BackB, TRect Clip) try {
    // Also keeps unscaled copies free of the background colour, which the staged path needs as a
    // second key.
    if (ToRect.width == FromRect.width && ToRect.height == FromRect.height) {
        copyRectangleTransparentClipped(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, R, G, B, Clip);
        return;
    }
    checkStretchStaging(ToSurface, ToRect, FromSurface, FromRect);
    // The spare column and row of background keep the scaled edge from picking up stale pixels.
    fillRectangle(TEMP_SURFACE, 0, 0, FromRect.width + 1, FromRect.height + 1, BackR, BackG, BackB, 255);
    // Pixels of the key colour R, G, B are not copied, so the background shows in their place. For
    // a 32 by 32 source drawn at 64 by 48, a 33 by 33 background is filled and 32 by 32 pixels go
    // on top, which are then scaled to 64 by 48 in STRETCH_SURFACE.
    copyRectangleTransparent(TEMP_SURFACE, 0, 0, FromSurface, FromRect, R, G, B);
    stretchRectangle(STRETCH_SURFACE, {0, 0, ToRect.width, ToRect.height}, TEMP_SURFACE,
                     {0, 0, FromRect.width, FromRect.height});
    // The key is now the background colour, since the first copy already replaced the original
    // one. Pixels of the picture that have exactly the background colour vanish too.
    copyRectangleTransparentClipped(ToSurface, ToRect.x, ToRect.y, STRETCH_SURFACE, {0, 0, ToRect.width, ToRect.height},
                                    BackR, BackG, BackB, Clip);
}
PASS_ON(ToSurface, FromSurface)

void CSurfaceDX::drawLightQuads(int Number, int Count, const TRect* Rects, const TColor* CornerColors) {
    // The light device is made for TEMP_SURFACE and draws nowhere else. Without a device the call
    // does nothing, so lighting is simply absent.
    if (Number != TEMP_SURFACE || Direct3D == nullptr) return;
    if (!Direct3D->beginScene()) return;
    for (int Quad = 0; Quad < Count; ++Quad) {
        const TRect& Area = Rects[Quad];
        // Each quad takes four colours in a row; quad 2 starts at CornerColors[8].
        const TColor* Colors = &CornerColors[4 * Quad];
        // The order is top left, top right, bottom left, bottom right, and the colours follow it.
        // Going round the rectangle instead would swap the two lower corners.
        const TDDLightVertex Corners[4] = {
            {float(Area.x), float(Area.y), Colors[0]},
            {float(Area.x + Area.width), float(Area.y), Colors[1]},
            {float(Area.x), float(Area.y + Area.height), Colors[2]},
            {float(Area.x + Area.width), float(Area.y + Area.height), Colors[3]},
        };
        Direct3D->drawQuad(Corners);
    }
    Direct3D->endScene();
}

void CSurfaceDX::InitSurfaces() try {
    // Cleared here, so the window has to be set after this call and before setVideoMode, which
    // checks for it.
    hWindow = nullptr;
    ViewMode = NO_VIEW_MODE;
    DirectDraw.reset();
    Direct3D.reset();
    for (int Number = 0; Number < NUMBER_OF_SURFACES; ++Number) {
        Surface[Number].reset();
        MemoryKind[Number] = DDMEMORY_NONE;
        // Surfaces below SPRITE_SURFACE have sizes of their own from the table; the numbers from
        // there on are sprite pages of one size.
        Rect[Number] = Number < SPRITE_SURFACE
                           ? FIXED_SURFACE_RECTS[Number]
                           : TEdgeRect{0, 0, SURFACE_DX_SPRITE_PAGE_SIZE, SURFACE_DX_SPRITE_PAGE_SIZE};
    }
    DirectDraw = CDirectDraw::create();
    if (DirectDraw == nullptr) throw FATAL_GRAPHICS_LIBRARY;
    HardwareStretch = DirectDraw->canStretch();
    DecideNoStretching(!HardwareStretch);
    initFrameTiming();
    setFrameRateLimit(Preferences.ConfineFramerate);
}
PASS_ON()

void CSurfaceDX::ExitSurfaces() try {
    // The surfaces go before the DirectDraw object that created them.
    releaseSurfaces();
    DirectDraw.reset();
}
PASS_ON()

bool CSurfaceDX::TestEngine() { return true; }

void CSurfaceDX::readClientRect() {
    int Width = 0, Height = 0;
    SDL_GetWindowSize(hWindow, &Width, &Height);
    // In a window, SCREEN_SURFACE's rectangle is the part in use and follows the window; the
    // surface behind it may be larger.
    Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = WindowRect = {0, 0, Width, Height};
}

void CSurfaceDX::setVideoMode(int VMode, const TDisplayMode* GMode) try {
    CHECK_AS(DirectDraw != nullptr, "DirectDraw!=NULL");
    CHECK_AS(hWindow != nullptr, "hWindow!=NULL");
    CHECK_AS(VMode == WINDOWED_MODE || VMode == FULLSCREEN_MODE, "VMode==WINDOWED_MODE || VMode==FULLSCREEN_MODE",
             VMode);
    CHECK_AS(VMode == WINDOWED_MODE || GMode != nullptr, "VMode==WINDOWED_MODE || GMode!=NULL", VMode);
    if (VMode == WINDOWED_MODE) {
        if (DirectDraw->setCooperativeLevel(hWindow, false) != DD_OK) throw FATAL_COOPERATIVE_LEVEL;
        readClientRect();
    } else {
        // A configured mode that the screen does not offer gives way to the nearest one it does.
        TDisplayMode* Listed = nullptr;
        const int Count = getDisplayModes(&Listed);
        // Takes ownership of the array from getDisplayModes, so it is freed when one of the throws
        // below leaves the block.
        const std::unique_ptr<TDisplayMode[]> Owned(Listed);
        const TDisplayMode* Nearest = NearestDisplayMode(Listed, Count, *GMode);
        // With no nearest mode to be had, the configured one is tried as it is, and setDisplayMode
        // decides.
        DisplayMode = Nearest != nullptr ? *Nearest : *GMode;
        // The exclusive level comes first, because DirectDraw changes the display mode only for
        // the window that holds it.
        if (DirectDraw->setCooperativeLevel(hWindow, true) != DD_OK) throw FATAL_COOPERATIVE_LEVEL;
        if (DirectDraw->setDisplayMode(DisplayMode.Width, DisplayMode.Height, DisplayMode.BitsPerPixel,
                                       DisplayMode.RefreshRate) != DD_OK)
            throw FATAL_DISPLAY_MODE;
        Rect[PRIMARY_SURFACE] = Rect[SCREEN_SURFACE] = WindowRect = {0, 0, DisplayMode.Width, DisplayMode.Height};
    }
    // Set last, so a failure above leaves the previous mode recorded.
    ViewMode = VMode;
}
PASS_ON(VMode)

void CSurfaceDX::updateWindowRect() {
    if (ViewMode != WINDOWED_MODE) return;
    // The new size has to be in Rect before growScreenSurface compares it with the surface.
    readClientRect();
    growScreenSurface();
}

// The screen surface has the screen's size, but a window may grow past the screen; a smaller surface could not take
// the frame, and the window would keep showing the last one that fitted. The next frame draws it all anew.
void CSurfaceDX::growScreenSurface() {
    CDDSurface* Screen = Surface[SCREEN_SURFACE].get();
    const TEdgeRect& Window = Rect[SCREEN_SURFACE];
    if (Screen == nullptr || (Window.right <= Screen->getWidth() && Window.bottom <= Screen->getHeight())) return;
    // Each side is taken on its own and never shrinks: a surface of 1920 by 1080 and a window of
    // 2000 by 900 give 2000 by 1080.
    const int Width = std::max(Window.right, Screen->getWidth());
    const int Height = std::max(Window.bottom, Screen->getHeight());
    Surface[SCREEN_SURFACE].reset();
    // Balances the increment in createOffscreen, so that replacing a surface leaves the count
    // unchanged.
    --CreatedSurfaceCount;
    createOffscreen(SCREEN_SURFACE, Width, Height, false, FATAL_NO_SCREEN_SURFACE);
}

void CSurfaceDX::attachClipper() try {
    CHECK_AS(DirectDraw != nullptr, "DirectDraw!=NULL");
    CHECK_AS(hWindow != nullptr, "hWindow!=NULL");
    CHECK_AS(Surface[PRIMARY_SURFACE] != nullptr, "Surface[PRIMARY_SURFACE]!=NULL");
    // The primary is the window's own surface, so blits to it already stop at the window's edges.
    if (DirectDraw->getWindow() != hWindow && DirectDraw->setCooperativeLevel(hWindow, false) != DD_OK)
        throw FATAL_NO_CLIPPER;
}
PASS_ON()

void CSurfaceDX::createOffscreen(int Number, int Width, int Height, bool VideoMemoryOnly, PROGRAM_ERROR Failure) {
    // The caller chooses the error to throw, so each surface reports its own failure. The memory
    // kind and the count are touched only once the surface exists.
    if (DirectDraw->createOffscreenSurface(Width, Height, VideoMemoryOnly, &Surface[Number]) != DD_OK) throw Failure;
    MemoryKind[Number] = Surface[Number]->getMemoryKind();
    ++CreatedSurfaceCount;
}

// Needs a mode from setVideoMode and empty slots, so an earlier set must have gone through
// releaseSurfaces. A failure throws; the result is never false.
bool CSurfaceDX::createSurfaces() try {
    CHECK_AS(DirectDraw != nullptr, "DirectDraw!=NULL");
    CHECK_AS(Direct3D == nullptr, "Direct3D==NULL");
    CHECK_AS(Surface[PRIMARY_SURFACE] == nullptr, "Surface[PRIMARY_SURFACE]==NULL");
    CHECK_AS(Surface[SCREEN_SURFACE] == nullptr, "Surface[SCREEN_SURFACE]==NULL");
    CHECK_AS(Surface[TEMP_SURFACE] == nullptr, "Surface[TEMP_SURFACE]==NULL");
    CHECK_AS(Surface[CACHE_SURFACE] == nullptr, "Surface[CACHE_SURFACE]==NULL");
    CHECK_AS(Surface[AUTOMAP_SURFACE] == nullptr, "Surface[AUTOMAP_SURFACE]==NULL");
    CHECK_AS(Surface[SPRITE_SURFACE] == nullptr, "Surface[SPRITE_SURFACE]==NULL");
    CHECK_AS(ViewMode == WINDOWED_MODE || ViewMode == FULLSCREEN_MODE,
             "ViewMode==WINDOWED_MODE || ViewMode==FULLSCREEN_MODE", ViewMode);
    CreatedSurfaceCount = 0;
    TDisplayMode Display;
    TDDPixelFormat Format;
    if (DirectDraw->getDisplayMode(&Display, &Format) != DD_OK) throw FATAL_NO_PRIMARY_SURFACE;
    if (Format.BitsPerPixel < MINIMUM_BITS_PER_PIXEL) throw FATAL_COLOUR_DEPTH;

    if (ViewMode == WINDOWED_MODE) {
        if (DirectDraw->createPrimarySurface(&Surface[PRIMARY_SURFACE], nullptr) != DD_OK)
            throw FATAL_NO_PRIMARY_SURFACE;
        ++CreatedSurfaceCount;
        attachClipper();
        MemoryKind[PRIMARY_SURFACE] = DDMEMORY_VIDEO;
        // The back buffer has the whole screen's size, so that the window can grow without new surfaces.
        int ScreenWidth = 0, ScreenHeight = 0;
        DirectDraw->getScreenSize(&ScreenWidth, &ScreenHeight);
        // The window may already be larger than the screen, and the surface must hold its whole
        // frame from the start.
        ScreenWidth = std::max(ScreenWidth, Rect[SCREEN_SURFACE].right);
        ScreenHeight = std::max(ScreenHeight, Rect[SCREEN_SURFACE].bottom);
        createOffscreen(SCREEN_SURFACE, ScreenWidth, ScreenHeight, false, FATAL_NO_SCREEN_SURFACE);
    } else {
        // In full screen the screen surface is the primary's back buffer and comes from the same
        // call, which is why the count rises by two.
        if (DirectDraw->createPrimarySurface(&Surface[PRIMARY_SURFACE], &Surface[SCREEN_SURFACE]) != DD_OK)
            throw FATAL_NO_PRIMARY_SURFACE;
        CreatedSurfaceCount += 2;
        MemoryKind[PRIMARY_SURFACE] = DDMEMORY_VIDEO;
        MemoryKind[SCREEN_SURFACE] = DDMEMORY_VIDEO;
    }
    // Frames are composed in the window's own surface from the first one on, rather than only from the second.
    Surface[PRIMARY_SURFACE]->adoptUndrawn(Surface[SCREEN_SURFACE].get());

    // TEMP_SURFACE is needed for scaled transparent copies even without lighting, so it is then
    // created as a plain surface.
    if (!setUpLightEffects())
        createOffscreen(TEMP_SURFACE, Rect[TEMP_SURFACE].right, Rect[TEMP_SURFACE].bottom, false,
                        FATAL_NO_TEMP_SURFACE);
    createOffscreen(STRETCH_SURFACE, Rect[STRETCH_SURFACE].right, Rect[STRETCH_SURFACE].bottom, false,
                    FATAL_NO_STRETCH_SURFACE);
    createOffscreen(CACHE_SURFACE, Rect[CACHE_SURFACE].right, Rect[CACHE_SURFACE].bottom, false,
                    FATAL_NO_CACHE_SURFACE);
    createOffscreen(AUTOMAP_SURFACE, Rect[AUTOMAP_SURFACE].right, Rect[AUTOMAP_SURFACE].bottom, false,
                    FATAL_NO_AUTOMAP_SURFACE);

    // Counts pages without gaps, because the loop stops at the first optional page that fails: if
    // page 10 cannot be made, pages 0 to 9 are usable and the count is 10.
    NumberOfSpriteSurfaces = 0;
    for (int Page = 0; Page < NUMBER_OF_SPRITE_SURFACES; ++Page) {
        const int Number = SPRITE_SURFACE + Page;
        if (Page < REQUIRED_SPRITE_PAGES) {
            createOffscreen(Number, SURFACE_DX_SPRITE_PAGE_SIZE, SURFACE_DX_SPRITE_PAGE_SIZE, false,
                            FATAL_NO_SPRITE_SURFACE);
        } else {
            // Pages beyond the required ones only pay off in video memory.
            if (DirectDraw->createOffscreenSurface(SURFACE_DX_SPRITE_PAGE_SIZE, SURFACE_DX_SPRITE_PAGE_SIZE, true,
                                                   &Surface[Number]) != DD_OK)
                break;
            MemoryKind[Number] = DDMEMORY_VIDEO;
            ++CreatedSurfaceCount;
        }
        Surface[Number]->keepOpaqueRuns();
        ++NumberOfSpriteSurfaces;
    }
    Lost = false;
    noteSurfacesMade();
    return true;
}
PASS_ON()

bool CSurfaceDX::setUpLightEffects() {
    const TEdgeRect& Temp = Rect[TEMP_SURFACE];
    const auto GiveUp = [this] {
        Direct3D.reset();
        if (Surface[TEMP_SURFACE] != nullptr) --CreatedSurfaceCount;
        Surface[TEMP_SURFACE].reset();
        MemoryKind[TEMP_SURFACE] = DDMEMORY_NONE;
        return false;
    };
    if (DirectDraw->createOffscreenSurface(Temp.right, Temp.bottom, false, &Surface[TEMP_SURFACE]) != DD_OK)
        return GiveUp();
    MemoryKind[TEMP_SURFACE] = Surface[TEMP_SURFACE]->getMemoryKind();
    ++CreatedSurfaceCount;
    Direct3D = DirectDraw->createLightDevice(Surface[TEMP_SURFACE].get());
    if (Direct3D == nullptr) return GiveUp();

    // A white square darkened by a black light must read back black, or the multiplying blend does not work here.
    fillRectangle(TEMP_SURFACE, 0, 0, SELF_TEST_SIZE, SELF_TEST_SIZE, 255, 255, 255, 255);
    const TRect Square{0, 0, SELF_TEST_SIZE, SELF_TEST_SIZE};
    // Relies on a default TColor being black.
    const TColor Black[4];
    drawLightQuads(TEMP_SURFACE, 1, &Square, Black);
    TSurfaceLock Lock(Surface[TEMP_SURFACE].get());
    if (Lock.Pixels == nullptr || Surface[TEMP_SURFACE]->getPixelFormat().BitsPerPixel < MINIMUM_BITS_PER_PIXEL)
        return GiveUp();
    const int Bytes = Surface[TEMP_SURFACE]->getPixelFormat().bytesPerPixel();
    // Samples the middle of the square, at 16, 16, well away from edges that rasterising might
    // leave uncovered.
    const std::uint8_t* Pixel = Lock.Pixels + static_cast<long>(SELF_TEST_SIZE / 2) * Lock.Pitch +
                                static_cast<long>(SELF_TEST_SIZE / 2) * Bytes;
    for (int Byte = 0; Byte < Bytes; ++Byte)
        if (Pixel[Byte] != 0) return GiveUp();
    return true;
}

void CSurfaceDX::releaseSurfaces() try {
    if (DirectDraw == nullptr) return;
    // Gives up the exclusive level while DirectDraw and the window are still there to do it.
    if (ViewMode == FULLSCREEN_MODE) DirectDraw->setCooperativeLevel(hWindow, false);
    // The light device draws into TEMP_SURFACE, so it goes first.
    Direct3D.reset();
    // In full screen this is the primary's back buffer, so it is released ahead of the loop
    // whatever the numbering.
    Surface[SCREEN_SURFACE].reset();
    MemoryKind[SCREEN_SURFACE] = DDMEMORY_NONE;
    for (int Number = 0; Number < NUMBER_OF_SURFACES; ++Number) {
        Surface[Number].reset();
        MemoryKind[Number] = DDMEMORY_NONE;
    }
    NumberOfSpriteSurfaces = 0;
    // presentFrame now returns at once, and createSurfaces refuses to run until setVideoMode has
    // been called again.
    ViewMode = NO_VIEW_MODE;
}
PASS_ON()

void CSurfaceDX::restoreSurfaces(int VMode, const TDisplayMode* GMode) try {
    if (DirectDraw->testCooperativeLevel() != DD_OK) {
        // While the display is not available nothing is rebuilt; the flag records that, and a
        // later call tries again.
        Lost = true;
        return;
    }
    Lost = false;
    for (auto& Existing : Surface) {
        if (Existing == nullptr || !Existing->isLost()) continue;
        // One lost surface rebuilds the whole set. The return after it matters, because the slots
        // being looped over have just been emptied and refilled.
        releaseSurfaces();
        changeVideoMode(VMode, GMode);
        return;
    }
}
PASS_ON(VMode)

void CSurfaceDX::setAntialiasing(bool) {}

// Returns an empty list when there is no DirectDraw or the listing fails, so callers handle both
// like a screen without a fitting mode. A mode of 800 by 600 at 8 bits is dropped, one of 640 by
// 480 at 16 bits is kept.
std::vector<TDisplayMode> UsableDisplayModes(CDirectDraw* DirectDraw) {
    std::vector<TDisplayMode> All;
    if (DirectDraw == nullptr || DirectDraw->enumDisplayModes(&All) != DD_OK) return {};
    std::vector<TDisplayMode> Usable;
    for (const TDisplayMode& Mode : All)
        if (Mode.Width >= SURFACE_DX_MINIMUM_MODE_WIDTH && Mode.Height >= SURFACE_DX_MINIMUM_MODE_HEIGHT &&
            Mode.BitsPerPixel >= MINIMUM_BITS_PER_PIXEL)
            Usable.push_back(Mode);
    return Usable;
}

int CSurfaceDX::getDisplayModes(TDisplayMode** Modes) try {
    // The array handed out belongs to the caller, to be freed with delete[] as setVideoMode does
    // through its unique_ptr.
    return handOutDisplayModes(UsableDisplayModes(DirectDraw.get()), Modes);
}
PASS_ON()

void CSurfaceDX::getSurfaceRect(int Number, TRect* Result) try {
    // Unlike the drawing calls, a number out of range fails a check here, as there is no rectangle
    // to return.
    CHECK_AS(In(Number, 0, NUMBER_OF_SURFACES - 1), "In(Surface,0,NUMBER_OF_SURFACES-1) [bug0000290]", Number);
    // This is the recorded rectangle, not the surface's own size: in a window, SCREEN_SURFACE
    // reports the window's size even where its surface is larger.
    const TEdgeRect& Edges = Rect[Number];
    *Result = {Edges.left, Edges.top, Edges.right - Edges.left, Edges.bottom - Edges.top};
}
PASS_ON(Number)

int CSurfaceDX::getSurfaceMemory(int Number) { return In(Number, 0, NUMBER_OF_SURFACES - 1) ? MemoryKind[Number] : 0; }

void CSurfaceDX::presentFrame() try {
    if (ViewMode == NO_VIEW_MODE) return;
    waitForNextFrame();
    const TEdgeRect& Screen = Rect[SCREEN_SURFACE];
    // A missing screen surface is reported as depth 0.
    const int Depth = Surface[SCREEN_SURFACE] != nullptr ? Surface[SCREEN_SURFACE]->getPixelFormat().BitsPerPixel : 0;
    publishFrameCounters(Screen.right - Screen.left, Screen.bottom - Screen.top, Depth);
    CDDSurface* Primary = Surface[PRIMARY_SURFACE].get();
    if (Primary == nullptr) return;
    // In a window only the part of the screen surface that matches the window is shown, since the
    // surface may be larger; in full screen the two buffers change places. Both retry while the
    // surface is busy and ignore other failures.
    if (ViewMode == WINDOWED_MODE) {
        while (Primary->showFrame(WindowRect, Surface[SCREEN_SURFACE].get(), Screen) == DDERR_SURFACEBUSY)
            SleepMilliseconds(0);
    } else {
        while (Primary->flip() == DDERR_SURFACEBUSY) SleepMilliseconds(0);
    }
}
PASS_ON()
