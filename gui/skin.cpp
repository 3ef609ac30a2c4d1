/*
 * Loads the table of skin rectangles and paints areas of a surface from the picture sheet.
 * InitSkins must run before a skin is drawn. DrawSkin and DrawSkinBox check their input, then draw
 * an area of exactly the skin's size with one picture call; for other sizes TileSkin works out the
 * pieces and hands each to a callback, which adds the area's position and, for the box, the
 * clipping.
 */
#include "gui/skin.h"

#include <algorithm>
#include <sstream>

#include "foundation/error.h"
#include "graphics/drawing.h"

std::unique_ptr<TSkin[]> Skins;
int NumberOfSkins = 0;

namespace {

// The source of one row or column of pieces: the first one starts Offset into the skin.
struct TSpan {
    int Start = 0;
    int Length = 0;
};

// An offset at or beyond the skin's size wraps around, so that the first piece always has a source.
TSpan SourceSpan(int SkinStart, int SkinLength, int Offset, bool First) {
    if (!First || Offset <= 0) return {SkinStart, SkinLength};
    // For a skin 32 wide that starts at 100, an offset of 40 gives a shift of 8: the first piece
    // starts at 108 and is 24 long. SkinLength must be above 0, which both drawing functions check
    // first.
    const int Shift = Offset % SkinLength;
    return {SkinStart + Shift, SkinLength - Shift};
}

template <typename DrawPiece>
void TileSkin(const TSkin& Skin, int width, int height, int skinoffsetx, int skinoffsety, DrawPiece Draw) {
    int dy = 0;
    for (int RemainingHeight = height; RemainingHeight > 0;) {
        // Only the first pass still has the full height left, since each piece takes at least one
        // pixel; later rows start at the skin's edge.
        const TSpan Row = SourceSpan(Skin.y, Skin.height, skinoffsety, RemainingHeight == height);
        const int PieceHeight = std::min(RemainingHeight, Row.Length);
        int dx = 0;
        for (int RemainingWidth = width; RemainingWidth > 0;) {
            const TSpan Column = SourceSpan(Skin.x, Skin.width, skinoffsetx, RemainingWidth == width);
            // The last piece is cut to what is left: a width of 70 over a skin 32 wide gives 32,
            // 32 and 6, or 24, 32 and 14 with an offset of 8.
            const int PieceWidth = std::min(RemainingWidth, Column.Length);
            Draw(dx, dy, Column.Start, Row.Start, PieceWidth, PieceHeight);
            dx += PieceWidth;
            RemainingWidth -= PieceWidth;
        }
        dy += PieceHeight;
        RemainingHeight -= PieceHeight;
    }
}

// Reads Skins[skin] for its text, so the caller must have checked the table and the number before.
[[noreturn]] void FailSkinBox(int Surface, int x, int y, int width, int height, int skin, TRectangle cliprect) {
    std::ostringstream Text;
    Text << "some assertions failed (surface: " << Surface << " x: " << x << " y: " << y << " width: " << width
         << " height: " << height << " skin: " << skin << " skinwidth: " << Skins[skin].width
         << " skinheight: " << Skins[skin].height << " skinoffsetx: 0 skinoffsety: 0 cliprect: " << cliprect.x << "/"
         << cliprect.y << "/" << cliprect.width << "/" << cliprect.height << ")";
    THROW_ERROR(Text.str(), "");
}

}  // namespace

int SkinWidth(int Skin) { return Skins != nullptr && Skin >= 0 && Skin < NumberOfSkins ? Skins[Skin].width : 0; }

int SkinHeight(int Skin) { return Skins != nullptr && Skin >= 0 && Skin < NumberOfSkins ? Skins[Skin].height : 0; }

void InitSkins() {
    NumberOfSkins = LASTSKIN;
    // All rectangles start as zeros, so a skin without a record keeps width 0 and is refused when
    // drawn.
    Skins = std::make_unique<TSkin[]>(NumberOfSkins);
    // Stops before the end record, whose number LASTSKIN would write one past the array.
    for (int Index = 0; Index < NumberOfSkins - 1; ++Index) {
        const TSkinRecord& Record = SKIN_RECORDS[Index];
        Skins[Record.skin] = {Record.x, Record.y, Record.width, Record.height};
    }
}

void DrawSkin(int Surface, int x, int y, int width, int height, int skin, int skinoffsetx, int skinoffsety) try {
    // Comes before the checks, so skin 0 or an empty area is accepted at any position and even
    // without a loaded table.
    if (skin == 0 || width == 0 || height == 0) return;
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    // A negative number becomes a huge unsigned one, so a single comparison covers both ends of
    // the range.
    CHECK_AS(static_cast<unsigned>(skin) <= static_cast<unsigned>(LASTSKIN - 1), "In(skin,0,LASTSKIN-1)", skin);
    CHECK_AS(Skins != nullptr, "Skins!=NULL");
    CHECK_AS(Skins[skin].width > 0, "Skins[skin].width>0", Skins[skin].width);
    CHECK_AS(Skins[skin].height > 0, "Skins[skin].height>0", Skins[skin].height);
    CHECK_AS(width > 0, "width>0", width);
    CHECK_AS(height > 0, "height>0", height);
    const TSkin& Skin = Skins[skin];
    if (width == Skin.width && height == Skin.height) {
        DrawPicture(Surface, x, y, INTERFACE_PICTURE, Skin.x, Skin.y, width, height);
        return;
    }
    TileSkin(Skin, width, height, skinoffsetx, skinoffsety,
             [&](int dx, int dy, int SourceX, int SourceY, int PieceWidth, int PieceHeight) {
                 DrawPicture(Surface, x + dx, y + dy, INTERFACE_PICTURE, SourceX, SourceY, PieceWidth, PieceHeight);
             });
}
PASS_ON(skin)

void DrawSkinBox(int Surface, int x, int y, int width, int height, int skin, TRectangle cliprect) try {
    if (skin == 0 || width == 0 || height == 0) return;
    CHECK_AS(static_cast<unsigned>(skin) <= static_cast<unsigned>(LASTSKIN - 1), "In(skin,0,LASTSKIN-1)", skin);
    CHECK_AS(width > 0, "width>0", width);
    CHECK_AS(height > 0, "height>0", height);
    CHECK_AS(Skins != nullptr, "Skins!=NULL");
    const TSkin& Skin = Skins[skin];
    // Tested before any tiling: a piece of length 0 would never bring the remaining size down.
    if (Skin.width <= 0 || Skin.height <= 0) FailSkinBox(Surface, x, y, width, height, skin, cliprect);
    if (width == Skin.width && height == Skin.height) {
        DrawPictureClipped(Surface, x, y, INTERFACE_PICTURE, Skin.x, Skin.y, width, height, cliprect);
        return;
    }
    TileSkin(Skin, width, height, 0, 0, [&](int dx, int dy, int SourceX, int SourceY, int PieceWidth, int PieceHeight) {
        DrawPictureClipped(Surface, x + dx, y + dy, INTERFACE_PICTURE, SourceX, SourceY, PieceWidth, PieceHeight,
                           cliprect);
    });
}
PASS_ON(skin)
