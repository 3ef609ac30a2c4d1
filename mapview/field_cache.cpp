/*
 * Draws map sprites through cells of composed fields, so that a field that gets the same pieces as
 * last time is copied whole instead of being drawn again. resetFieldCacheForFrame has to run
 * before a frame's first sprite; drawSpriteAt then splits each sprite over the fields it touches,
 * and addSpriteToField checks each piece against the field's record. FrameCount is the number of
 * pieces accepted in this frame, CachedCount the number the cell holds, and until the flush
 * FrameCount never exceeds CachedCount. A cell reaches TEMP_SURFACE through flushField, and later
 * pieces of that field are drawn there directly.
 */
#include <algorithm>

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "graphics/surface.h"
#include "mapview/map_window.h"

namespace {

constexpr int FIELD_CACHE_FIELD_SIZE = 32;
// The blank tile is the top-left field of this interface picture.
constexpr int BLANK_TILE_PICTURE = 8;

// Division rounding down, so that a pixel left of the grid lands in the field left of field 0.
int FieldOf(int Pixel) {
    // Plain division would put pixel -1 into field 0. Here -1 gives -(32 / 32) = -1, -32 gives
    // -(63 / 32) = -1 and -33 gives -(64 / 32) = -2.
    return Pixel >= 0 ? Pixel / FIELD_CACHE_FIELD_SIZE
                      : -((FIELD_CACHE_FIELD_SIZE - 1 - Pixel) / FIELD_CACHE_FIELD_SIZE);
}

bool InWindow(int FieldX, int FieldY) { return In(FieldX, 0, MAPSIZE_X - 1) && In(FieldY, 0, MAPSIZE_Y - 1); }

// A piece at (X, Y) of Surface: the sprite, or the blank tile for sprite 0.
void DrawPiece(int Surface, int X, int Y, int Sprite, TRect Clip) {
    if (Sprite == 0)
        DrawPictureClipped(Surface, X, Y, BLANK_TILE_PICTURE, 0, 0, FIELD_CACHE_FIELD_SIZE, FIELD_CACHE_FIELD_SIZE,
                           Clip);
    else
        DrawSprite(Surface, X, Y, Sprite, Clip);
}

// Whether the cell of a field whose top-left corner lies at (sx, sy) of the map image shows in it.
bool CellShows(int sx, int sy) {
    // Both lower bounds are exclusive: at sx = -32 the cell ends just left of the image, at -31
    // one pixel column still shows.
    return -FIELD_CACHE_FIELD_SIZE < sx && sx < MAP_IMAGE_WIDTH && -FIELD_CACHE_FIELD_SIZE < sy &&
           sy < MAP_IMAGE_HEIGHT;
}

TRect CellOf(const TFieldCacheRecord& Record) {
    return {Record.CacheX, Record.CacheY, FIELD_CACHE_FIELD_SIZE, FIELD_CACHE_FIELD_SIZE};
}

// Composes the cell anew from its first Count pieces. The cell is not cleared: its first piece, the blank tile
// or an opaque ground, covers it.
void RedrawCell(const TFieldCacheRecord& Record, int Count) {
    // The order matters, as later pieces cover earlier ones. The clip keeps a shifted piece from
    // painting into neighbouring cells of the cache surface.
    for (int Piece = 0; Piece < Count; ++Piece)
        DrawPiece(CACHE_SURFACE, Record.CacheX + Record.OffsetsX[Piece], Record.CacheY + Record.OffsetsY[Piece],
                  Record.Sprites[Piece], CellOf(Record));
}

void StorePiece(TFieldCacheRecord& Record, int Piece, int Sprite, int DX, int DY) {
    Record.Sprites[Piece] = Sprite;
    Record.OffsetsX[Piece] = DX;
    Record.OffsetsY[Piece] = DY;
}

}  // namespace

// Records are found by absolute coordinates, so a field keeps its record and cell when the centre
// moves: relative column 5 at CenterX 100 and column 4 at CenterX 101 both give 105. The cache
// needs at least MAPSIZE_X columns and MAPSIZE_Y rows, or two fields of the window would share a
// record.
TFieldCacheRecord& CMapWindow::getFieldCache(int FieldX, int FieldY) try {
    CHECK_AS(In(FieldX, 0, MAPSIZE_X - 1), "In(FieldX,0,MAPSIZE_X-1)", FieldX);
    CHECK_AS(In(FieldY, 0, MAPSIZE_Y - 1), "In(FieldY,0,MAPSIZE_Y-1)", FieldY);
    // The absolute coordinates are not negative, so the remainders are not either.
    const int Column = (FieldX + CenterX) % FIELD_CACHE_COLUMNS;
    const int Row = (FieldY + CenterY) % FIELD_CACHE_ROWS;
    return FieldCache[Column * FIELD_CACHE_ROWS + Row];
}
PASS_ON(FieldX, FieldY)

bool CMapWindow::isFloorVisible(int rx, int ry, int rz) {
    if (!InWindow(rx, ry)) return false;
    // The field's entry is the lowest floor that still shows; floors under it count as hidden.
    return rz >= FirstVisibleFloor[rx * MAPSIZE_Y + ry];
}

// Returns whether the sprite's square overlaps ShownImage and at least one field it touches shows
// floor rz. Cached pieces are added even when the result is false.
bool CMapWindow::drawSpriteAt(int x, int y, int rz, bool Changing, int SpriteNumber, int Mask,
                              const TColor* Colours) try {
    const int u = x + ScrollX, v = y + ScrollY;
    const int Column = FieldOf(u), Row = FieldOf(v);
    // DX and DY lie in 0 to 31, also left of the grid. For u = 40 the sprite starts in column 1
    // with DX 8 and reaches into column 2 with DX 8 - 32 = -24; with DX 0 it stays in one column.
    const int DX = u - Column * FIELD_CACHE_FIELD_SIZE, DY = v - Row * FIELD_CACHE_FIELD_SIZE;
    struct TTouched {
        int FieldX, FieldY, DX, DY;
    };
    TTouched Touched[4];
    int Count = 0;
    const int Columns = DX != 0 ? 2 : 1, Rows = DY != 0 ? 2 : 1;
    for (int j = 0; j < Rows; ++j)
        for (int i = 0; i < Columns; ++i)
            if (isFloorVisible(Column + i, Row + j, rz))
                Touched[Count++] = {Column + i, Row + j, DX - i * FIELD_CACHE_FIELD_SIZE,
                                    DY - j * FIELD_CACHE_FIELD_SIZE};
    const bool Shown = Count > 0 && x < ShownImage.x + ShownImage.width && x + FIELD_CACHE_FIELD_SIZE > ShownImage.x &&
                       y < ShownImage.y + ShownImage.height && y + FIELD_CACHE_FIELD_SIZE > ShownImage.y;
    if (Changing || Mask != 0) {
        // A changing or coloured sprite bypasses the cache. The cells beneath it must be on
        // TEMP_SURFACE first, since a later copy of the cell would cover it; after the flush,
        // further pieces land on top of it.
        for (int Index = 0; Index < Count; ++Index) flushField(Touched[Index].FieldX, Touched[Index].FieldY);
        if (Count == 0) return false;
        if (Mask != 0)
            DrawTempSpriteColorized(x, y, SpriteNumber, Mask, Colours);
        else
            DrawTempSprite(x, y, SpriteNumber);
        return Shown;
    }
    for (int Index = 0; Index < Count; ++Index)
        addSpriteToField(Touched[Index].FieldX, Touched[Index].FieldY, SpriteNumber, Touched[Index].DX,
                         Touched[Index].DY);
    return Shown;
}
PASS_ON(SpriteNumber)

void CMapWindow::addSpriteToField(int FieldX, int FieldY, int Sprite, int DX, int DY) try {
    if (!InWindow(FieldX, FieldY)) return;
    const int sx = FieldX * FIELD_CACHE_FIELD_SIZE - ScrollX, sy = FieldY * FIELD_CACHE_FIELD_SIZE - ScrollY;
    if (!CellShows(sx, sy)) return;
    TFieldCacheRecord& Record = getFieldCache(FieldX, FieldY);
    // A full record takes no further piece. The flush is sure to set Flushed, because both of its
    // early exits were ruled out above, so the piece goes straight to TEMP_SURFACE below.
    if (Record.FrameCount == FIELD_CACHE_PIECES) flushField(FieldX, FieldY);
    if (Record.Flushed) {
        // The clip is the part of the field inside the map image: at sx = -10 it starts at 0 and
        // is 22 pixels wide.
        const int Left = std::max(sx, 0), Top = std::max(sy, 0);
        const TRect Visible = {Left, Top, std::min(sx + FIELD_CACHE_FIELD_SIZE, MAP_IMAGE_WIDTH) - Left,
                               std::min(sy + FIELD_CACHE_FIELD_SIZE, MAP_IMAGE_HEIGHT) - Top};
        DrawPiece(TEMP_SURFACE, sx + DX, sy + DY, Sprite, Visible);
        return;
    }
    const int Piece = Record.FrameCount;
    // All cached pieces are confirmed, so a new one can be painted on top without composing the
    // cell again.
    if (Piece == Record.CachedCount) {
        DrawPiece(CACHE_SURFACE, Record.CacheX + DX, Record.CacheY + DY, Sprite, CellOf(Record));
        StorePiece(Record, Piece, Sprite, DX, DY);
        ++Record.CachedCount;
        ++Record.FrameCount;
        return;
    }
    // The same piece in the same place is already in the cell, so counting it is enough.
    if (Record.Sprites[Piece] == Sprite && Record.OffsetsX[Piece] == DX && Record.OffsetsY[Piece] == DY) {
        ++Record.FrameCount;
        return;
    }
    // The field changed here: the confirmed pieces stay, the rest of the cell goes.
    StorePiece(Record, Piece, Sprite, DX, DY);
    // If the cell holds A, B, C and this frame brings A, D, then A and D are drawn anew and
    // CachedCount falls from 3 to 2. A following C is then appended as a new piece.
    RedrawCell(Record, Piece + 1);
    ++Record.FrameCount;
    Record.CachedCount = Record.FrameCount;
}
PASS_ON(FieldX, FieldY)

void CMapWindow::flushField(int FieldX, int FieldY) try {
    if (!InWindow(FieldX, FieldY)) return;
    const int sx = FieldX * FIELD_CACHE_FIELD_SIZE - ScrollX, sy = FieldY * FIELD_CACHE_FIELD_SIZE - ScrollY;
    if (!CellShows(sx, sy)) return;
    TFieldCacheRecord& Record = getFieldCache(FieldX, FieldY);
    if (Record.Flushed) return;
    // The field got fewer pieces than the cell holds. The surplus ones have to go before the copy,
    // or they would still show.
    if (Record.FrameCount < Record.CachedCount) {
        RedrawCell(Record, Record.FrameCount);
        Record.CachedCount = Record.FrameCount;
    }
    // Holds until the next reset and makes a second flush do nothing, which would otherwise
    // overwrite what was drawn over the cell.
    Record.Flushed = 1;
    GetCurrentSurface()->copyRectangle(TEMP_SURFACE, sx, sy, CACHE_SURFACE, CellOf(Record));
}
PASS_ON(FieldX, FieldY)

void CMapWindow::resetFieldCacheForFrame() {
    const bool Lost = GetCurrentSurface()->testAndClearLost(MAP_VIEW_CONTENTS);
    for (TFieldCacheRecord& Record : FieldCache) {
        // With the surface's contents lost the cells no longer match their records; a count of 0
        // makes each piece be painted again. Otherwise CachedCount stays, for comparison with the
        // new frame.
        if (Lost) Record.CachedCount = 0;
        Record.FrameCount = 0;
        Record.Flushed = 0;
    }
}
