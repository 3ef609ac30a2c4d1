/*
 * Turns sprite, item, outfit and picture numbers into copies on the current engine. The sprite
 * functions look up the cached sprite, which lies somewhere on a cache surface, and have the
 * engine copy or stretch it from there with the sprite's colour key. Items and outfits are split
 * into cells that go through the stretching functions, and pictures into tiles. Errors gain
 * context on the way out, through PASS_ON or, in DrawObject, through a record of the progress
 * made.
 */
#include "graphics/drawing.h"

#include <algorithm>
#include <sstream>

#include "foundation/error.h"
#include "foundation/outfit_color.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/image_provider.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "platform/termination_signals.h"
#include "world/frame_time.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {

constexpr int OUTFIT_FRAME_GROUP = 0;
constexpr int LOOK_SOUTH = 2;
constexpr int OUTFIT_DIRECTIONS = 4;
// An outfit with exactly this many layers has its sprite in layer 1 and the recolouring mask in
// layer 2.
constexpr int MASK_LAYERS = 2;
// Room for three digits and the closing zero.
constexpr int COUNT_BUFFER = 4;

// The data file allows up to 255 pattern rows; bits past the width of the add-on mask are never worn.
bool WearsAddon(int Worn, int Bit) { return Bit < 31 && (Worn >> Bit & 1) != 0; }

// A cached sprite is one full tile at Item.X, Item.Y of its cache surface; which surface that is,
// callers add to SPRITE_SURFACE themselves.
TRect SpriteSource(const TVideoCacheItem& Item) { return {Item.X, Item.Y, TILE_SIZE, TILE_SIZE}; }

// Masks are sprites too and share their numbering. 0 fails here, so callers must handle "no mask"
// before they call this.
void CheckMaskNumber(int MaskNumber) {
    CHECK_AS(In(MaskNumber, 1, long(NumberOfSprites)), "In(MaskNumber,1,NumberOfSprites)", MaskNumber);
}

// How far DrawObject got, for the report of a failure inside it.
struct TObjectDrawingState {
    // Set by DrawObjectSteps ahead of each stage: 1 patterns, 2 animation, 3 exact size, 4
    // dimensions, 5 start of the loops, 6 sprite lookup, 7 drawing a cell, 8 cell done, 9 count
    // decision, 10 printing the count.
    int Step = 0;
    int Type = 0;
    // Patterns count from 1 and stay at 1 for a type that is neither cumulative nor liquid.
    int PatternX = 1;
    int PatternY = 1;
    // From here on -1 means that the value was not reached yet.
    int Phase = -1;
    int Width = -1;
    int Height = -1;
    int Layers = -1;
    int X = -1;
    int Y = -1;
    int Layer = -1;
    std::uint32_t Sprite = 0;

    std::string text() const {
        std::ostringstream Text;
        // "L:" appears twice: first the number of layers, then the current layer. Once the loops
        // have finished, the current layer reads one more than the number of layers.
        Text << "exception occurred (Debug: " << Step << " Type: " << Type << " PX: " << PatternX << " PY: " << PatternY
             << " Ph: " << Phase << " W: " << Width << " H: " << Height << " L: " << Layers << " X: " << X
             << " Y: " << Y << " L: " << Layer << " S: " << Sprite << ")";
        return Text.str();
    }
};

// Works directly on the fields of State, even as loop counters, so that the caller still sees the
// exact cell and sprite after an exception has left this function.
void DrawObjectSteps(int Surface, int X, int Y, int Size, TObject& Object, TColor BackColor, TRect Clip,
                     const TTextStyle& TextStyle, bool ShowCount, TObjectDrawingState& State) {
    const int Type = Object.Type;
    State.Step = 1;
    if (GetObjectFlag(Type, CUMULATIVE)) GetCumulativePattern(Object, State.PatternX, State.PatternY);
    if (GetObjectFlag(Type, LIQUIDPOOL) || GetObjectFlag(Type, LIQUIDCONTAINER))
        GetLiquidPattern(Object, State.PatternX, State.PatternY);
    State.Step = 2;
    // The animation has to advance before its phase is read, or the item would show the phase of
    // an earlier frame. Items without an animation use phase 1.
    Object.animate(CurrentFrameTime);
    State.Phase = Object.Animation ? Object.Animation->getPhase() : 1;
    State.Step = 3;
    // The exact size comes from the data file; a multi-field type may carry 0 there.
    const int ExactSize = GetObjectExactSize(Type);
    // Guards the division below, which an exact size of 0 would otherwise bring down.
    CHECK(ExactSize > 0, Type, ExactSize);
    // Edge of one cell after scaling, rounded down. With tiles of 32 pixels, a Size of 32 and an
    // exact size of 64 give 32 * 32 / 64 = 16.
    const int Cell = Size * TILE_SIZE / ExactSize;
    State.Step = 4;
    State.Width = GetObjectWidth(Type);
    State.Height = GetObjectHeight(Type);
    State.Layers = GetObjectLayers(Type);
    State.Step = 5;
    // Layers form the outermost loop, so that all cells of one layer are down before the next
    // layer is painted over them.
    for (State.Layer = 1; State.Layer <= State.Layers; ++State.Layer)
        for (State.X = 1; State.X <= State.Width; ++State.X)
            for (State.Y = 1; State.Y <= State.Height; ++State.Y) {
                State.Step = 6;
                State.Sprite = GetObjectSpriteID(Type, State.X, State.Y, State.Layer, State.PatternX, State.PatternY, 1,
                                                 State.Phase);
                State.Step = 7;
                // Cells are laid out from the bottom right corner of the box to the left and
                // upwards. With X = 100, Size = 32 and Cell = 16, column 1 starts at 116 and
                // column 2 at 100. Cells that do not fit in the box reach past its left or top
                // edge, where only Clip limits them.
                DrawSpriteStretched(Surface, int(State.Sprite),
                                    {X + Size - State.X * Cell, Y + Size - State.Y * Cell, Cell, Cell}, BackColor,
                                    Clip);
                State.Step = 8;
            }
    State.Step = 9;
    // A stack of one shows no number unless ShowCount asks for it; ShowCount prints Data for any
    // type, cumulative or not.
    if (!((GetObjectFlag(Type, CUMULATIVE) && Object.Data > 1) || ShowCount)) return;
    State.Step = 10;
    char Count[COUNT_BUFFER];
    FormatBounded(Count, sizeof(Count), "%d", Object.Data);
    // The height is needed because PrintText gets the top of the text, while the count has to end
    // one pixel above the bottom of the box.
    const int Height = GetTextHeight(TextStyle.FontNumber, Count);
    PrintText(Surface, X + Size - 1, Y + Size - Height - 1, TextStyle.FontNumber, TextStyle.Color, Count,
              TextStyle.Alignment, Clip);
}

// Tiles of the picture that the source rectangle touches, each copied in its part.
template <typename Copy>
void DrawPictureTiles(int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height, Copy CopyPart) {
    const TPicture& Picture = GetPicture(PictureNumber);
    // With tiles of 32 pixels, SrcX = 40 and Width = 50 touch columns 1 and 2. Column 1 gives 24
    // pixels from its offset 8, drawn at X; column 2 gives its first 26 pixels, drawn at X + 24.
    // Together these are the 50 pixels asked for.
    const int FirstRow = std::max(0, SrcY / TILE_SIZE);
    // Rounded up so that a tile touched only in part is included. What the rectangle covers beyond
    // the picture's last tile is left out, not filled.
    const int LastRow = std::min(Picture.TilesY, (SrcY + Height + TILE_SIZE - 1) / TILE_SIZE) - 1;
    const int FirstColumn = std::max(0, SrcX / TILE_SIZE);
    const int LastColumn = std::min(Picture.TilesX, (SrcX + Width + TILE_SIZE - 1) / TILE_SIZE) - 1;
    for (int Row = FirstRow; Row <= LastRow; ++Row)
        for (int Column = FirstColumn; Column <= LastColumn; ++Column) {
            const int TX = TILE_SIZE * Column, TY = TILE_SIZE * Row;
            const int SX = std::max(0, SrcX - TX), SY = std::max(0, SrcY - TY);
            const int PartWidth = std::min(SrcX + Width - TX, TILE_SIZE) - SX;
            const int PartHeight = std::min(SrcY + Height - TY, TILE_SIZE) - SY;
            if (PartWidth <= 0 || PartHeight <= 0) continue;
            const TVideoCacheItem& Tile = GetVideoPictureTile(PictureNumber, Column, Row);
            // For a negative SrcX or SrcY the target moves right or down by the same amount, so
            // the visible part keeps its place within the rectangle.
            CopyPart(X + std::max(0, TX - SrcX), Y + std::max(0, TY - SrcY), SPRITE_SURFACE + Tile.Surface,
                     TRect{Tile.X + SX, Tile.Y + SY, PartWidth, PartHeight}, Picture.ColorKey);
        }
}

}  // namespace

void DrawSprite(int Surface, int X, int Y, int SpriteNumber, TRect Clip) try {
    // Number 0 stands for an empty cell and has to leave before the number check and the cache
    // lookup.
    if (SpriteNumber == 0) return;
    CheckSpriteNumber(SpriteNumber);
    const TVideoCacheItem& Item = GetVideoSprite(SpriteNumber);
    GetCurrentSurface()->copyRectangleTransparentClipped(Surface, X, Y, SPRITE_SURFACE + Item.Surface,
                                                         SpriteSource(Item), GetSprite(SpriteNumber).ColorKey, Clip);
}
PASS_ON(Surface, SpriteNumber)

void DrawTempSprite(int X, int Y, int SpriteNumber) try {
    if (SpriteNumber == 0) return;
    CheckSpriteNumber(SpriteNumber);
    const TVideoCacheItem& Item = GetVideoSprite(SpriteNumber);
    GetCurrentSurface()->copyRectangleTransparent(TEMP_SURFACE, X, Y, SPRITE_SURFACE + Item.Surface, SpriteSource(Item),
                                                  GetSprite(SpriteNumber).ColorKey);
}
PASS_ON(SpriteNumber)

void DrawTempSpriteColorized(int X, int Y, int SpriteNumber, int MaskNumber, const TColor* Colors) try {
    // Has to come before CheckMaskNumber, which refuses 0. Only this path skips sprite number 0;
    // together with a mask, that number goes on to CheckSpriteNumber.
    if (MaskNumber == 0) {
        DrawTempSprite(X, Y, SpriteNumber);
        return;
    }
    CheckSpriteNumber(SpriteNumber);
    CheckMaskNumber(MaskNumber);
    // The lookup depends on sprite, mask and colours together, but the colour key below is still
    // that of the plain sprite.
    const TVideoCacheItem& Item = GetVideoColorizedSprite(SpriteNumber, MaskNumber, Colors);
    GetCurrentSurface()->copyRectangleTransparent(TEMP_SURFACE, X, Y, SPRITE_SURFACE + Item.Surface, SpriteSource(Item),
                                                  GetSprite(SpriteNumber).ColorKey);
}
PASS_ON(SpriteNumber, MaskNumber)

void DrawSpriteStretched(int Surface, int SpriteNumber, TRect Rectangle, TColor BackColor, TRect Clip) try {
    if (SpriteNumber == 0) return;
    CheckSpriteNumber(SpriteNumber);
    const TVideoCacheItem& Item = GetVideoSprite(SpriteNumber);
    GetCurrentSurface()->stretchRectangleTransparentClipped(Surface, Rectangle, SPRITE_SURFACE + Item.Surface,
                                                            SpriteSource(Item), GetSprite(SpriteNumber).ColorKey,
                                                            BackColor, Clip);
}
PASS_ON(Surface, SpriteNumber)

void DrawSpriteStretchedColorized(int Surface, int SpriteNumber, TRect Rectangle, int MaskNumber, const TColor* Colors,
                                  TColor BackColor, TRect Clip) try {
    // The same split as in DrawTempSpriteColorized: without a mask the colours are ignored.
    if (MaskNumber == 0) {
        DrawSpriteStretched(Surface, SpriteNumber, Rectangle, BackColor, Clip);
        return;
    }
    CheckSpriteNumber(SpriteNumber);
    CheckMaskNumber(MaskNumber);
    const TVideoCacheItem& Item = GetVideoColorizedSprite(SpriteNumber, MaskNumber, Colors);
    GetCurrentSurface()->stretchRectangleTransparentClipped(Surface, Rectangle, SPRITE_SURFACE + Item.Surface,
                                                            SpriteSource(Item), GetSprite(SpriteNumber).ColorKey,
                                                            BackColor, Clip);
}
PASS_ON(Surface, SpriteNumber)

void DrawObject(int Surface, int X, int Y, int Size, TObject& Object, TColor BackColor, TRect Clip,
                const TTextStyle& TextStyle, bool ShowCount) {
    if (Object.Type == 0) return;
    // Declared outside the try block, so that the handler can still read how far the drawing got.
    // The type is set first and is therefore part of every report.
    TObjectDrawingState State;
    State.Type = Object.Type;
    try {
        DrawObjectSteps(Surface, X, Y, Size, Object, BackColor, Clip, TextStyle, ShowCount, State);
    } catch (const TMyException& Inner) {
        // Keeps the original error as the inner one. Exceptions of other types pass through
        // without this report.
        throw TMyException(__FILE__, __LINE__, State.text(), "", 0, "", 0, Inner);
    }
}

void DrawOutfit(int Surface, int X, int Y, int Size, int OutfitType, const int* OutfitData, int Addons,
                TColor BackColor, TRect Clip, const TTextStyle& TextStyle) try {
    // For type 0 only OutfitData[0] is read, as an item type, and 0 there draws nothing. For other
    // types OutfitData must hold four colour numbers.
    if (OutfitType == 0) {
        if (OutfitData[0] == 0) return;
        // DrawObject advances the animation of the object it is given, so it needs a modifiable
        // one; this one lives for a single draw.
        TObject Item(OutfitData[0], 0);
        DrawObject(Surface, X, Y, Size, Item, BackColor, Clip, TextStyle, false);
        return;
    }
    const int FrameGroupID = OUTFIT_FRAME_GROUP;
    // LOOK_SOUTH is an index into this pattern width, so a type with another number of directions
    // is refused before anything is drawn.
    if (GetOutfitPatternWidth(OutfitType, FrameGroupID) != OUTFIT_DIRECTIONS)
        THROW_ERROR("outfit has not all four directions", "", GetOutfitPatternWidth(OutfitType, FrameGroupID),
                    OutfitType);
    TColor Colors[4];
    for (int Part = 0; Part < 4; ++Part) Colors[Part] = GetOutfitColor(OutfitData[Part]);
    const int ExactSize = GetOutfitExactSize(OutfitType);
    CHECK(ExactSize > 0, OutfitType, ExactSize);
    const int Cell = Size * TILE_SIZE / ExactSize;
    // Drops add-ons that the type does not have: Addons 3 with a mask of 1 leaves 1.
    const int Worn = Addons & GetOutfitAddonMask(OutfitType);
    // With any other number of layers the mask number stays 0, and the outfit is drawn in the
    // sprites' own colours.
    const bool Masked = GetOutfitLayers(OutfitType, FrameGroupID) == MASK_LAYERS;
    // Row 1 is the outfit itself and always drawn; row 2 belongs to add-on bit 0, row 3 to bit 1.
    // Worn = 2 thus draws rows 1 and 3. The add-ons come later and so lie on top of the body.
    for (int Row = 1; Row <= GetOutfitPatternHeight(OutfitType, FrameGroupID); ++Row) {
        if (Row >= 2 && !WearsAddon(Worn, Row - 2)) continue;
        for (int CellX = 1; CellX <= GetOutfitWidth(OutfitType, FrameGroupID); ++CellX)
            for (int CellY = 1; CellY <= GetOutfitHeight(OutfitType, FrameGroupID); ++CellY) {
                const auto Sprite = GetOutfitSpriteID(OutfitType, FrameGroupID, CellX, CellY, 1, LOOK_SOUTH, Row, 1, 1);
                const auto Mask =
                    Masked ? GetOutfitSpriteID(OutfitType, FrameGroupID, CellX, CellY, 2, LOOK_SOUTH, Row, 1, 1) : 0;
                DrawSpriteStretchedColorized(Surface, int(Sprite),
                                             {X + Size - CellX * Cell, Y + Size - CellY * Cell, Cell, Cell}, int(Mask),
                                             Colors, BackColor, Clip);
            }
    }
}
PASS_ON(Surface, OutfitType)

void DrawPicture(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height) try {
    // Checked before the size, so a wrong picture number is reported even for an empty rectangle.
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
    if (Width < 1 || Height < 1) return;
    DrawPictureTiles(X, Y, PictureNumber, SrcX, SrcY, Width, Height,
                     [&](int ToX, int ToY, int FromSurface, TRect Source, TColor Key) {
                         GetCurrentSurface()->copyRectangleTransparent(Surface, ToX, ToY, FromSurface, Source, Key);
                     });
}
PASS_ON(Surface, PictureNumber)

void DrawPictureClipped(int Surface, int X, int Y, int PictureNumber, int SrcX, int SrcY, int Width, int Height,
                        TRect Clip) try {
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
    CHECK_AS(Width > 0, "Width>0", Width);
    CHECK_AS(Height > 0, "Height>0", Height);
    // Tiles are chosen by the source rectangle alone: one that Clip hides completely is still
    // fetched from the cache and handed to the engine.
    DrawPictureTiles(X, Y, PictureNumber, SrcX, SrcY, Width, Height,
                     [&](int ToX, int ToY, int FromSurface, TRect Source, TColor Key) {
                         GetCurrentSurface()->copyRectangleTransparentClipped(Surface, ToX, ToY, FromSurface, Source,
                                                                              Key, Clip);
                     });
}
PASS_ON(Surface, PictureNumber)

void DrawWholePicture(int Surface, int X, int Y, int PictureNumber) try {
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
    const TPicture& Picture = GetPicture(PictureNumber);
    // Whole tiles need none of the partial arithmetic of DrawPictureTiles. Picture rows and
    // columns count from 0, unlike the cells of items and outfits.
    for (int Row = 0; Row < Picture.TilesY; ++Row)
        for (int Column = 0; Column < Picture.TilesX; ++Column) {
            // A tile first drawn is decoded into the engine's cache: a whole picture so takes seconds on a software
            // rasteriser, which a program asked to end does not wait for (its frame is not shown).
            if (TerminationRequested()) return;
            const TVideoCacheItem& Tile = GetVideoPictureTile(PictureNumber, Column, Row);
            GetCurrentSurface()->copyRectangleTransparent(Surface, X + TILE_SIZE * Column, Y + TILE_SIZE * Row,
                                                          SPRITE_SURFACE + Tile.Surface, SpriteSource(Tile),
                                                          Picture.ColorKey);
        }
}
PASS_ON(Surface, PictureNumber)

void DrawImageFromProvider(int Surface, int X, int Y, const std::string& ImageIdentifier) try {
    TImageProvider* Provider = TImageProvider::getInstance();
    const bool Usable = IsUsableImageIdentifier(ImageIdentifier);
    // The provider is asked about the state only for a usable identifier; an unusable one goes
    // straight to GetVideoImage and never causes a request.
    if (!Usable || Provider->getImageInfo(ImageIdentifier).State == IMAGE_AVAILABLE) {
        const TVideoCacheItem& Image = GetVideoImage(ImageIdentifier);
        // Copied without a colour key, so the image covers its whole rectangle.
        GetCurrentSurface()->copyRectangle(Surface, X, Y, SPRITE_SURFACE + Image.Surface,
                                           TRect{Image.X, Image.Y, Image.Width, Image.Height});
        return;
    }
    // The hook must have been installed before the first image that is not available yet gets
    // drawn.
    CHECK_AS(StoreImageHooks().SkinRectangle != nullptr, "StoreImageHooks().SkinRectangle!=NULL");
    const TRect Placeholder = StoreImageHooks().SkinRectangle(PLACEHOLDER_SKIN);
    constexpr int GUI_PICTURE = 5;
    DrawPicture(Surface, X + 16, Y + 16, GUI_PICTURE, Placeholder.x, Placeholder.y, Placeholder.width,
                Placeholder.height);
    // Nothing here remembers an earlier request: each draw asks again until the provider reports
    // the image as available, and the first draw after that shows it.
    Provider->requestImage(ImageIdentifier);
}
PASS_ON(Surface)
