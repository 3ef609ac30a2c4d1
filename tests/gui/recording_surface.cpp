/*
 * Stands in for the drawing engine and turns drawing calls into entries of Calls, in order. Fills,
 * lines, frames and points are stored directly; plain, transparent and stretched copies all pass
 * through recordCopy, which looks up the sprite cache to name the picture behind a source area.
 * Pixel uploads go to the Written fields instead, where each replaces the last. The remaining
 * operations do nothing or give fixed answers, apart from the view mode and the lost flag, which
 * are kept.
 */
#include "tests/gui/recording_surface.h"

#include <algorithm>
#include <memory>

#include "foundation/error.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"

CRecordingSurface::CRecordingSurface() { NumberOfSpriteSurfaces = NUMBER_OF_SPRITE_SURFACES; }

// The entry starts with source surface coordinates and picture 0. If the source corner lies in a
// cached picture tile, both are replaced: a corner 5 pixels into the tile with TileX 2 gives
// SourceX = 2 * TILE_SIZE + 5.
void CRecordingSurface::recordCopy(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) {
    TDrawCall Call{EDrawCall::COPY, ToSurface, {X, Y, FromRect.width, FromRect.height}, 0, FromRect.x, FromRect.y, Clip,
                   TColor()};
    // Only the top left corner of the source is matched, not its extent. The loop runs to the end,
    // so the last matching item decides.
    for (const TVideoCacheItem& Item : Cache32.VideoItems)
        if (Item.Type == TCacheItemType::PICTURE_ITEM && SPRITE_SURFACE + Item.Surface == FromSurface &&
            In(FromRect.x - Item.X, 0, TILE_SIZE - 1) && In(FromRect.y - Item.Y, 0, TILE_SIZE - 1)) {
            Call.Picture = Item.PictureNumber;
            Call.SourceX = TILE_SIZE * Item.TileX + FromRect.x - Item.X;
            Call.SourceY = TILE_SIZE * Item.TileY + FromRect.y - Item.Y;
        }
    Calls.push_back(Call);
}

// Recorded as a fill of the whole surface, so a test cannot tell it from a fillRectangle of that
// size. Alpha is not kept.
void CRecordingSurface::clear(int Surface, int R, int G, int B, int) {
    TRect Area;
    getSurfaceRect(Surface, &Area);
    Calls.push_back({EDrawCall::FILL, Surface, Area, 0, 0, 0, UNLIMITED_CLIP, {R, G, B}});
}

void CRecordingSurface::drawPoint(int Surface, int X, int Y, int R, int G, int B) {
    Calls.push_back({EDrawCall::POINT, Surface, {X, Y, 1, 1}, 0, 0, 0, UNLIMITED_CLIP, {R, G, B}});
}

void CRecordingSurface::fillRectangleClipped(int Surface, int X, int Y, int Width, int Height, int R, int G, int B,
                                             TRect Clip, int) {
    Calls.push_back({EDrawCall::FILL, Surface, {X, Y, Width, Height}, 0, 0, 0, Clip, {R, G, B}});
}

void CRecordingSurface::fillRectangle(int Surface, int X, int Y, int Width, int Height, int R, int G, int B, int) {
    Calls.push_back({EDrawCall::FILL, Surface, {X, Y, Width, Height}, 0, 0, 0, UNLIMITED_CLIP, {R, G, B}});
}

// A line is stored as a rectangle one pixel thick, with its length as the width.
void CRecordingSurface::drawHorizontalLine(int Surface, int X, int Y, int Length, int R, int G, int B) {
    Calls.push_back({EDrawCall::HORIZONTAL_LINE, Surface, {X, Y, Length, 1}, 0, 0, 0, UNLIMITED_CLIP, {R, G, B}});
}

void CRecordingSurface::drawVerticalLine(int Surface, int X, int Y, int Length, int R, int G, int B) {
    Calls.push_back({EDrawCall::VERTICAL_LINE, Surface, {X, Y, 1, Length}, 0, 0, 0, UNLIMITED_CLIP, {R, G, B}});
}

// The thickness is dropped: frames that differ only in it give equal entries.
void CRecordingSurface::drawFrameClipped(int Surface, int X, int Y, int Width, int Height, int, int R, int G, int B,
                                         TRect Clip) {
    Calls.push_back({EDrawCall::FRAME, Surface, {X, Y, Width, Height}, 0, 0, 0, Clip, {R, G, B}});
}

void CRecordingSurface::drawFrame(int Surface, int X, int Y, int Width, int Height, int, int R, int G, int B) {
    Calls.push_back({EDrawCall::FRAME, Surface, {X, Y, Width, Height}, 0, 0, 0, UNLIMITED_CLIP, {R, G, B}});
}

void CRecordingSurface::writePixels(int Surface, int X, int Y, int Width, int Height, const std::uint8_t* Data,
                                    bool HasAlpha) {
    WrittenSurface = Surface;
    WrittenArea = {X, Y, Width, Height};
    // Copies the bytes, so the caller's buffer may go afterwards. A pixel takes 4 bytes with alpha
    // and 3 without: 2 x 2 with alpha keeps 16. The cast comes first so that the product is formed
    // in size_t.
    Written.assign(Data, Data + static_cast<std::size_t>(Width) * Height * (HasAlpha ? 4 : 3));
}

// Leaves both Calls and the Written fields as they were, so a test sees no trace of such an
// upload.
void CRecordingSurface::writeColorizedPixels(int, int, int, int, int, const std::uint8_t*, const std::uint8_t*,
                                             const TColor*) {}

void CRecordingSurface::copyRectangle(int ToSurface, int X, int Y, int FromSurface, TRect FromRect) {
    recordCopy(ToSurface, X, Y, FromSurface, FromRect, UNLIMITED_CLIP);
}

// The color key is not recorded, so the entry equals that of a plain copy.
void CRecordingSurface::copyRectangleTransparent(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, int, int,
                                                 int) {
    recordCopy(ToSurface, X, Y, FromSurface, FromRect, UNLIMITED_CLIP);
}

void CRecordingSurface::copyRectangleClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect, TRect Clip) {
    recordCopy(ToSurface, X, Y, FromSurface, FromRect, Clip);
}

void CRecordingSurface::copyRectangleTransparentClipped(int ToSurface, int X, int Y, int FromSurface, TRect FromRect,
                                                        int, int, int, TRect Clip) {
    recordCopy(ToSurface, X, Y, FromSurface, FromRect, Clip);
}

// recordCopy gives the target the size of the source, so the true target is put in afterwards. The
// source size is then no longer in the entry: 32 x 32 drawn to 64 x 64 shows only the 64. The
// answer is the target's area in pixels.
int CRecordingSurface::stretchRectangle(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect) {
    recordCopy(ToSurface, ToRect.x, ToRect.y, FromSurface, FromRect, UNLIMITED_CLIP);
    Calls.back().Target = ToRect;
    return ToRect.width * ToRect.height;
}

void CRecordingSurface::stretchRectangleTransparent(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect, int,
                                                    int, int, int, int, int) {
    stretchRectangle(ToSurface, ToRect, FromSurface, FromRect);
}

void CRecordingSurface::stretchRectangleTransparentClipped(int ToSurface, TRect ToRect, int FromSurface, TRect FromRect,
                                                           int, int, int, int, int, int, TRect Clip) {
    stretchRectangle(ToSurface, ToRect, FromSurface, FromRect);
    // The inner call has just added exactly one entry, with an unlimited clip, so the last one is
    // the one to correct.
    Calls.back().Clip = Clip;
}

void CRecordingSurface::drawLightQuads(int, int, const TRect*, const TColor*) {}
void CRecordingSurface::setColorKeyRGB(int, int, int, int) {}
void CRecordingSurface::updateWindowRect() {}
// No window or device is touched; the mode is only remembered, for code that asks for it later.
void CRecordingSurface::setVideoMode(int VMode, const TDisplayMode*) { ViewMode = VMode; }
void CRecordingSurface::releaseSurfaces() { ViewMode = NO_VIEW_MODE; }
bool CRecordingSurface::createSurfaces() { return true; }
void CRecordingSurface::changeVideoMode(int VMode, const TDisplayMode*) { ViewMode = VMode; }
void CRecordingSurface::restoreSurfaces(int, const TDisplayMode*) {}
void CRecordingSurface::setAntialiasing(bool) {}
void CRecordingSurface::presentFrame() {}

bool CRecordingSurface::setViewMode(TWindowHandle*, int VMode, const TDisplayMode*, bool) {
    ViewMode = VMode;
    return true;
}

// Answers an empty list: a null pointer with a count of 0, so the caller has nothing to read or
// free.
int CRecordingSurface::getDisplayModes(TDisplayMode** Modes) {
    *Modes = nullptr;
    return 0;
}

int CRecordingSurface::getNumberOfSpriteSurfaces() { return NumberOfSpriteSurfaces; }

// Surface numbers from SPRITE_SURFACE upward are sprite pages of 512 x 512; all lower ones have
// the screen's 1024 x 768. clear takes its area from here.
void CRecordingSurface::getSurfaceRect(int Surface, TRect* Rect) {
    if (Surface >= SPRITE_SURFACE)
        *Rect = {0, 0, SPRITE_PAGE_SIZE, SPRITE_PAGE_SIZE};
    else
        *Rect = {0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
}

// Reading the flag resets it, so a loss set by a test is reported to one caller only. The type is
// ignored.
bool CRecordingSurface::testAndClearLost(int) {
    const bool WasLost = Lost;
    Lost = false;
    return WasLost;
}
// Independent of the Lost flag, which only testAndClearLost reports.
bool CRecordingSurface::isLost() { return false; }
bool CRecordingSurface::supportsLightEffects() { return false; }
int CRecordingSurface::getSurfaceMemory(int) { return 2; }
void CRecordingSurface::InitSurfaces() {}
void CRecordingSurface::ExitSurfaces() {}

void CRecordingSurface::readPixels(int, TRect Area, std::vector<TColor>& Pixels) {
    // One default color per pixel, so 3 x 2 gives six. An area with a negative product gives an
    // empty list instead of a huge count.
    Pixels.assign(std::size_t(std::max(0, Area.width * Area.height)), TColor());
}

CRecordingSurface& InstallRecordingSurface() {
    auto Surface = std::make_unique<CRecordingSurface>();
    // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
    // object where it is, so the reference stays good, but the caller does not own what it refers
    // to.
    CRecordingSurface& Installed = *Surface;
    SetSurfaceForTests(std::move(Surface));
    return Installed;
}
