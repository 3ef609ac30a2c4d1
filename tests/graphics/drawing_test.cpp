/*
 * Draws sprites, objects, outfits and pictures onto the screen surface and compares the pixels
 * read back with an expected image. That image comes either straight from the cached sprite or
 * tile bytes, or from a second drawing made with simpler calls such as DrawSprite. The drawn
 * helper clears the screen before it draws, so two of its results can be compared whole. The tests
 * rely on the demo data being loaded by the fixture; two of them replace the object types with a
 * small data file of their own.
 */
#include "graphics/drawing.h"

#include <functional>

#include "foundation/outfit_color.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "tests/graphics/colours.h"
#include "tests/graphics/graphics_scene.h"
#include "tests/world/dat_bytes.h"
#include "tools/forge/demo_types.h"
#include "world/object.h"
#include "world/object_types.h"

namespace {
constexpr TColor BACKGROUND{0, 0, 0};
constexpr TColor OBJECT_BACK_COLOR{1, 2, 3};
const TTextStyle COUNT_STYLE{1, GREEN, RIGHT_ALIGN};

// The cached pixels are three bytes each in rows of 32, so (8, 1) starts at byte 3 * (32 + 8) =
// 120. X and Y must lie within 0 to 31, as nothing checks them here.
TColor SystemPixel(const TGraphicsCacheItem& Item, int X, int Y) {
    const std::uint8_t* Pixel = Item.Data + 3 * (Y * 32 + X);
    return TColor(Pixel[0], Pixel[1], Pixel[2]);
}

}  // namespace

class Drawing : public GraphicsScene {
protected:
    // Clears the whole screen, runs Draw and returns the pixels of Area row by row. The pixel at
    // (X, Y) within Area is therefore at Y * width + X, which the callers use as index. The
    // drawing stays on the screen afterwards.
    std::vector<TColor> drawn(const std::function<void()>& Draw, TRect Area) {
        fill(SCREEN_SURFACE, BACKGROUND);
        Draw();
        std::vector<TColor> Pixels;
        for (int Y = Area.y; Y < Area.bottom(); ++Y)
            for (int X = Area.x; X < Area.right(); ++X) Pixels.push_back(at(SCREEN_SURFACE, X, Y));
        return Pixels;
    }
    // Every pixel of the 32 x 32 sprite at (X, Y) as the sprite has it, the key showing the background.
    void expectSprite(int Sprite, int X, int Y, TColor Background) {
        const TGraphicsCacheItem& Item = GetSystemSprite(Sprite);
        const TColor Key = GetSprite(Sprite).ColorKey;
        for (int Row = 0; Row < 32; ++Row)
            for (int Column = 0; Column < 32; ++Column) {
                const TColor Expected = SystemPixel(Item, Column, Row);
                // A failed ASSERT leaves only this helper, so the calling test goes on with its
                // next check.
                ASSERT_EQ(at(SCREEN_SURFACE, X + Column, Y + Row), Expected == Key ? Background : Expected)
                    << Column << "," << Row;
            }
    }
};

TEST_F(Drawing, DrawsSpritesWithTheirColourKeyAndClip) {
    fill(SCREEN_SURFACE, BACKGROUND);
    const int Boulder = int(GetObjectSpriteID(DEMO_BOULDER, 1, 1, 1, 1, 1, 1, 1));
    const int Grass = int(GetObjectSpriteID(DEMO_GRASS, 1, 1, 1, 1, 1, 1, 1));
    DrawSprite(SCREEN_SURFACE, 5, 7, Grass, UNLIMITED_CLIP);
    DrawSprite(SCREEN_SURFACE, 100, 50, Boulder, UNLIMITED_CLIP);
    // Sprite number 0 has to pass without an error, unlike the number above NumberOfSprites at the
    // end of this test.
    DrawSprite(SCREEN_SURFACE, 200, 50, 0, UNLIMITED_CLIP);
    expectSprite(Grass, 5, 7, BACKGROUND);
    expectSprite(Boulder, 100, 50, BACKGROUND);

    fill(SCREEN_SURFACE, BACKGROUND);
    // The sprite would cover columns 100 to 131, but the clip is 116 wide from 0, so column 115 is
    // the last one drawn and 116 keeps the background.
    DrawSprite(SCREEN_SURFACE, 100, 50, Grass, {0, 0, 116, 480});
    EXPECT_NE(at(SCREEN_SURFACE, 115, 60), BACKGROUND);
    EXPECT_EQ(at(SCREEN_SURFACE, 116, 60), BACKGROUND);
    EXPECT_FAILS_WITH(DrawSprite(SCREEN_SURFACE, 0, 0, int(NumberOfSprites) + 1, UNLIMITED_CLIP),
                      "In(SpriteNumber,1,NumberOfSprites)");
}

TEST_F(Drawing, DrawsLargeObjectsUpAndLeftFromTheBottomRightCell) {
    TObject Oak(DEMO_OAK);
    fill(SCREEN_SURFACE, BACKGROUND);
    DrawObject(SCREEN_SURFACE, 100, 100, 64, Oak, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE, false);
    // Cell (1, 1) is the bottom right one, at 164 - 32 = 132 in both directions; cell (2, 2) lands
    // on the corner of the box at (100, 100). The box of 64 holds the four sprites unscaled, so
    // they can be compared pixel by pixel.
    for (auto [X, Y] : {std::pair{1, 1}, {2, 1}, {1, 2}, {2, 2}}) {
        SCOPED_TRACE(X * 10 + Y);
        expectSprite(int(GetObjectSpriteID(DEMO_OAK, X, Y, 1, 1, 1, 1, 1)), 164 - 32 * X, 164 - 32 * Y, BACKGROUND);
    }
    // In a box of 32 the cells are 16 pixels and nothing passes the box.
    const std::vector<TColor> Small =
        drawn([&] { DrawObject(SCREEN_SURFACE, 100, 100, 32, Oak, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE, false); },
              {90, 90, 60, 60});
    // Small starts at screen position 90, so the box from 100 to 131 is at 10 to 41 in it, both
    // ends included. Everything outside must still be background.
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 60; ++X)
            if (!In(X, 10, 41) || !In(Y, 10, 41)) {
                ASSERT_EQ(Small[Y * 60 + X], BACKGROUND) << X << "," << Y;
            }
    // The small tree is still on the screen here. Its top left cell must show something, or the
    // check above would also pass for an object that was not drawn at all.
    EXPECT_NE(firstDifferent(SCREEN_SURFACE, {100, 100, 16, 16}, BACKGROUND), std::make_pair(-1, -1));

    // An object of type 0 draws without an error, while type 9999 fails with its drawing values
    // listed in the message.
    TObject Nothing(0);
    DrawObject(SCREEN_SURFACE, 0, 0, 32, Nothing, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE, false);
    TObject Unknown(9999);
    EXPECT_FAILS_WITH(
        DrawObject(SCREEN_SURFACE, 0, 0, 32, Unknown, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE, false),
        "exception occurred (Debug: 1 Type: 9999 PX: 1 PY: 1 Ph: -1 W: -1 H: -1 L: -1 X: -1 Y: -1 L: -1 S: 0)");
}

TEST_F(Drawing, RefusesAnExactSizeOfZeroFromTheDataFile) {
    // Item 100 and outfit 1 are 2 x 2 fields whose exact size byte is 0.
    TDatBytes Dat;
    Dat.header(100, 1);
    // The number of sprites has to match the dimensions before it: 2 x 2 fields give 4 for the
    // item, and the 4 pattern columns of the outfit make it 2 x 2 x 4 = 16.
    Dat.byte(255).byte(2).byte(2).byte(0).byte(1).byte(1).byte(1).byte(1).byte(1).sprites(4, 1);
    Dat.byte(255).byte(1).byte(0).byte(2).byte(2).byte(0).byte(1).byte(4).byte(1).byte(1).byte(1).sprites(16, 1);
    Dat.plain().plain();
    TTemporaryFolder Folder;
    Dat.save(Folder.file("zero_size.dat"));
    // The fixture's demo types are still loaded, so they are freed before the small file takes
    // their place.
    FreeObjectTypes();
    LoadObjectTypes(Folder.file("zero_size.dat").c_str());

    TObject Item(100);
    EXPECT_FAILS_WITH(DrawObject(SCREEN_SURFACE, 0, 0, 32, Item, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE, false),
                      "ExactSize > 0");
    const int Colours[4] = {};
    EXPECT_FAILS_WITH(DrawOutfit(SCREEN_SURFACE, 0, 0, 32, 1, Colours, 0, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE),
                      "ExactSize > 0");
}

TEST_F(Drawing, DrawsOnlyTheBaseRowOfAnOutfitWithMorePatternRowsThanAddOnBits) {
    TDatBytes Dat;
    Dat.header(100, 1).plain();
    // Four pattern columns times 40 pattern rows make the 160 sprites.
    Dat.byte(255).byte(1).byte(0).group(1, 1, 1, 4, 40, 1, 1).sprites(160, 1);
    Dat.plain().plain();
    TTemporaryFolder Folder;
    Dat.save(Folder.file("forty_rows.dat"));
    FreeObjectTypes();
    LoadObjectTypes(Folder.file("forty_rows.dat").c_str());

    const int Colours[4] = {};
    const TRect Area{50, 50, 32, 32};
    // The add-on value -1 has all bits set, so a row tested against any bit would count as worn.
    // The result must still equal the sprite of row 1 alone.
    const auto Outfit = drawn(
        [&] { DrawOutfit(SCREEN_SURFACE, 50, 50, 32, 1, Colours, -1, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE); }, Area);
    const auto South = drawn(
        [&] { DrawSprite(SCREEN_SURFACE, 50, 50, int(GetOutfitSpriteID(1, 0, 1, 1, 1, 2, 1, 1, 1)), UNLIMITED_CLIP); },
        Area);
    EXPECT_EQ(Outfit, South);
}

TEST_F(Drawing, ShowsTheStackCountInThreeDigitsAtMost) {
    // A single coin shows its count only on request, a larger stack without it. Of 1000 the first
    // three digits remain, giving 100 and not 999.
    struct {
        int Count;
        bool ShowCount;
        const char* Text;
    } Cases[] = {{1, false, ""}, {1, true, "1"}, {7, false, "7"}, {1000, false, "100"}};
    // The area reaches 20 pixels or more beyond the box at 80 to 111, so a count that spills over
    // its edge is compared too.
    const TRect Area{60, 60, 80, 80};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Count);
        TObject Coins(DEMO_GOLD_COIN, Case.Count);
        const auto Drawn = drawn(
            [&] {
                DrawObject(SCREEN_SURFACE, 80, 80, 32, Coins, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE, Case.ShowCount);
            },
            Area);
        // The sprite of a stack depends on its count, so the expected drawing asks for the same
        // pattern that the coins have.
        int PatternX = 1, PatternY = 1;
        GetCumulativePattern(Coins, PatternX, PatternY);
        const auto Expected = drawn(
            [&] {
                DrawSprite(SCREEN_SURFACE, 80, 80,
                           int(GetObjectSpriteID(DEMO_GOLD_COIN, 1, 1, 1, PatternX, PatternY, 1, 1)), UNLIMITED_CLIP);
                // The count ends at the bottom right of the box, 80 + 32 - 1 = 111. The style
                // aligns it to the right, so 111 is its right edge, and its height is taken off to
                // find the top.
                if (*Case.Text != 0)
                    PrintText(SCREEN_SURFACE, 111, 111 - GetTextHeight(1, Case.Text), COUNT_STYLE, Case.Text);
            },
            Area);
        EXPECT_EQ(Drawn, Expected);
    }
}

TEST_F(Drawing, DrawsOutfitsInTheirColoursWithTheWornAddOns) {
    const int Colours[4] = {10, 80, 100, 130};
    TColor Palette[4];
    for (int Part = 0; Part < 4; ++Part) Palette[Part] = GetOutfitColor(Colours[Part]);
    // Layer 1 holds the picture and layer 2 the mask that tells which part a pixel belongs to.
    // Pattern column 2 is the direction that DrawOutfit is expected to show here.
    auto Sprite = [](int Row, int Layer) {
        return int(GetOutfitSpriteID(DEMO_OUTFIT_CITIZEN, 0, 1, 1, Layer, 2, Row, 1, 1));
    };
    const TRect Area{50, 50, 32, 32};
    const auto Worn = drawn(
        [&] {
            DrawOutfit(SCREEN_SURFACE, 50, 50, 32, DEMO_OUTFIT_CITIZEN, Colours, 2 | 4, OBJECT_BACK_COLOR, UNLIMITED_CLIP,
                       COUNT_STYLE);
        },
        Area);
    const auto ByHand = drawn(
        [&] {
            // The add-on bits 2 | 4 are expected to add row 3 to the base row 1 and to leave row 2
            // out. The base goes first so that the add-on lies over it.
            for (int Row : {1, 3}) DrawTempSpriteColorized(0, 0, Sprite(Row, 1), Sprite(Row, 2), Palette);
            GetCurrentSurface()->copyRectangle(SCREEN_SURFACE, 50, 50, TEMP_SURFACE, {0, 0, 32, 32});
        },
        Area);
    EXPECT_EQ(Worn, ByHand);

    // Each pixel under the mask's yellow, red, green or blue takes that part's colour from its grey level.
    const auto Base = drawn(
        [&] {
            DrawOutfit(SCREEN_SURFACE, 50, 50, 32, DEMO_OUTFIT_CITIZEN, Colours, 0, OBJECT_BACK_COLOR, UNLIMITED_CLIP,
                       COUNT_STYLE);
        },
        Area);
    const TGraphicsCacheItem& Pixels = GetSystemSprite(Sprite(1, 1));
    const TGraphicsCacheItem& Mask = GetSystemSprite(Sprite(1, 2));
    int Recoloured = 0;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) {
            const TColor MaskColour = SystemPixel(Mask, X, Y);
            // Pixels where the mask has its colour key belong to no part and are not recoloured,
            // so they are left out of the comparison.
            if (MaskColour == GetSprite(Sprite(1, 2)).ColorKey) continue;
            const TColor Expected =
                ColorizePixel(Pixels.Data + 3 * (Y * 32 + X), Mask.Data + 3 * (Y * 32 + X), Palette);
            const TColor Drawn = Base[Y * 32 + X];
            ASSERT_EQ(Drawn, Expected) << X << "," << Y;
            ++Recoloured;
        }
    // Without this the loop would also pass if the mask were empty and no pixel had been compared.
    EXPECT_GT(Recoloured, 100);

    // A one-layer outfit is drawn plain, an outfit of type 0 as its item.
    const int Plain[4] = {DEMO_BACKPACK, 0, 0, 0};
    const auto AsItem = drawn(
        [&] { DrawOutfit(SCREEN_SURFACE, 50, 50, 32, 0, Plain, 0, OBJECT_BACK_COLOR, UNLIMITED_CLIP, COUNT_STYLE); }, Area);
    const auto Item = drawn(
        [&] {
            DrawSprite(SCREEN_SURFACE, 50, 50, int(GetObjectSpriteID(DEMO_BACKPACK, 1, 1, 1, 1, 1, 1, 1)),
                       UNLIMITED_CLIP);
        },
        Area);
    EXPECT_EQ(AsItem, Item);
    const auto Mole = drawn(
        [&] {
            DrawOutfit(SCREEN_SURFACE, 50, 50, 32, DEMO_OUTFIT_MOLE, Colours, 0, OBJECT_BACK_COLOR, UNLIMITED_CLIP,
                       COUNT_STYLE);
        },
        Area);
    const auto MoleSprite = drawn(
        [&] {
            DrawSprite(SCREEN_SURFACE, 50, 50, int(GetOutfitSpriteID(DEMO_OUTFIT_MOLE, 0, 1, 1, 1, 2, 1, 1, 1)),
                       UNLIMITED_CLIP);
        },
        Area);
    EXPECT_EQ(Mole, MoleSprite);
}

TEST_F(Drawing, CopiesPictureRectanglesTileByTile) {
    constexpr int TITLE = 1;
    fill(SCREEN_SURFACE, BACKGROUND);
    // Source column 40 lies in tile 40 / 32 = 1 at offset 8, and 8 + 20 = 28 stays within that
    // tile, so a single tile holds all the expected pixels.
    DrawPicture(SCREEN_SURFACE, 10, 20, TITLE, 40, 0, 20, 10);
    const TGraphicsCacheItem& Tile = GetSystemPictureTile(TITLE, 1, 0);
    for (int Y = 0; Y < 10; ++Y)
        for (int X = 0; X < 20; ++X) ASSERT_EQ(at(SCREEN_SURFACE, 10 + X, 20 + Y), SystemPixel(Tile, 8 + X, Y));
    // These are the first pixels right of and below the copied rectangle, 10 + 20 and 20 + 10.
    EXPECT_EQ(at(SCREEN_SURFACE, 30, 20), BACKGROUND);
    EXPECT_EQ(at(SCREEN_SURFACE, 10, 30), BACKGROUND);

    // Across four tiles, and the whole picture.
    const auto Part = drawn([] { DrawPicture(SCREEN_SURFACE, 0, 0, TITLE, 20, 25, 50, 40); }, {0, 0, 50, 40});
    // Starting the whole picture at (-20, -25) brings its pixel (20, 25) to the screen's corner,
    // where Part has it too.
    const auto Whole = drawn([] { DrawWholePicture(SCREEN_SURFACE, -20, -25, TITLE); }, {0, 0, 50, 40});
    EXPECT_EQ(Part, Whole);
    const auto Clipped = drawn(
        [] {
            DrawPictureClipped(SCREEN_SURFACE, 0, 0, TITLE, 20, 25, 50, 40, {0, 0, 25, 40});
        },
        {0, 0, 50, 40});
    for (int Y = 0; Y < 40; ++Y)
        for (int X = 0; X < 50; ++X) ASSERT_EQ(Clipped[Y * 50 + X], X < 25 ? Whole[Y * 50 + X] : BACKGROUND);

    // A width of 0 is accepted by DrawPicture but refused by DrawPictureClipped, so a caller of
    // the clipped form has to rule out empty rectangles first.
    DrawPicture(SCREEN_SURFACE, 0, 0, TITLE, 0, 0, 0, 10);
    EXPECT_FAILS_WITH(DrawPictureClipped(SCREEN_SURFACE, 0, 0, TITLE, 0, 0, 0, 10, UNLIMITED_CLIP), "Width>0");
    EXPECT_FAILS_WITH(DrawPicture(SCREEN_SURFACE, 0, 0, 10, 0, 0, 5, 5), "In(PictureNumber,1,NumberOfPictures)");
}
