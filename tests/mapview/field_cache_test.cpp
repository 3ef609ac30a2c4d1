/*
 * Checks how CMapWindow caches the still parts of the map, by comparing the calls a recording
 * surface receives. Pieces given to a field are composed in its 32 x 32 cell on CACHE_SURFACE, and
 * a flush copies the finished cell to the map image on TEMP_SURFACE. A frame is a reset, the
 * drawing and a flush of the fields; pieces that match the previous frame's cost no new composing.
 * Sprites that change or are recoloured bypass the cells, which makes the order of flushes and
 * direct copies matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "mapview/map_window.h"
#include "tests/gui/skin_scene.h"
#include "tests/mapview/lit_recording_surface.h"

namespace {

constexpr int BLANK_TILE_PICTURE = 8;
constexpr int GROUND_SPRITE = 1, ITEM = 2, OTHER_ITEM = 3, OUTFIT = 4, MASK = 5;
constexpr TRect MAP_IMAGE = {0, 0, MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT};

// The visible fields of a player standing still: columns 1..15, rows 1..11.
constexpr int FIRST_FIELD = 1, LAST_COLUMN = 15, LAST_ROW = 11;

// The expected copy of a sprite. Its source place is looked up when the expectation is built, so
// the sprite must still lie where the drawing found it.
TDrawCall SpriteCopy(int Surface, int X, int Y, int Sprite, TRect Clip) {
    const TVideoCacheItem& Item = GetVideoSprite(Sprite);
    return {EDrawCall::COPY, Surface, {X, Y, 32, 32}, 0, Item.X, Item.Y, Clip, TColor()};
}

// Sprite number 0 is drawn as this tile, which comes from a picture of its own and not from the
// sprite cache.
TDrawCall BlankTile(int Surface, int X, int Y, TRect Clip) {
    return {EDrawCall::COPY, Surface, {X, Y, 32, 32}, BLANK_TILE_PICTURE, 0, 0, Clip, TColor()};
}

// The expected flush of a field: its whole cell, unclipped, even where it reaches over the map
// image's border.
TDrawCall CellCopy(const TFieldCacheRecord& Record, int X, int Y) {
    return {EDrawCall::COPY, TEMP_SURFACE, {X, Y, 32, 32}, 0, Record.CacheX, Record.CacheY, UNLIMITED_CLIP, TColor()};
}

// Keeps the order of the calls, as the tests compare sequences and not just sets.
std::vector<TDrawCall> OnSurface(const std::vector<TDrawCall>& Calls, int Surface) {
    std::vector<TDrawCall> Result;
    for (const TDrawCall& Call : Calls)
        if (Call.Surface == Surface) Result.push_back(Call);
    return Result;
}

}  // namespace

// Runs a bare CMapWindow on a recording surface with the real picture and sprite files, without
// any map: the tests hand the sprites to the window themselves.
class FieldCache : public ::testing::Test {
protected:
    void SetUp() override {
        LoadPictureFile(OLVEK_DATA_DIR "/Olvek.pic");
        LoadSpriteFile(OLVEK_DATA_DIR "/Olvek.spr");
        InitSystemCaches();
        auto Surface = std::make_unique<CLitRecordingSurface>();
        // Taken before the move, which leaves the unique_ptr empty. The pointer does not own the
        // surface and is good until TearDown.
        Engine = Surface.get();
        SetSurfaceForTests(std::move(Surface));
        InitVideoCaches();
        freshWindow(32);
    }

    void freshWindow(int Scroll) {
        // The old window is destroyed before the new one is built, so two never exist side by
        // side.
        Window.reset();
        Window = std::make_unique<CMapWindow>();
        // 32 is the scroll of a player standing still: field 1 then starts at 1 * 32 - 32 = 0 of
        // the map image.
        Window->ScrollX = Window->ScrollY = Scroll;
        Window->CenterX = 1000, Window->CenterY = 1000, Window->CenterZ = 7;
    }

    void TearDown() override {
        // The window goes first, while the graphics it was using still exist.
        Window.reset();
        ExitGraphics();
        FreeSpriteFile();
        SurfaceExitInstance();
    }

    // One frame as the map drawing runs it: the reset, the drawing, every field flushed. Answers the calls.
    std::vector<TDrawCall> frame(const std::function<void()>& Draw) {
        Window->resetFieldCacheForFrame();
        Draw();
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) Window->flushField(rx, ry);
        std::vector<TDrawCall> Calls;
        // The swap also empties the recorder, so the next frame's calls are counted from zero.
        Calls.swap(Engine->Calls);
        return Calls;
    }

    // The cell of field (rx, ry) on the cache surface, and where that field lies in the map image.
    TRect cell(int rx, int ry) {
        const TFieldCacheRecord& Record = Window->getFieldCache(rx, ry);
        return {Record.CacheX, Record.CacheY, 32, 32};
    }
    // With a scroll of 32, field 3 starts at 3 * 32 - 32 = 64.
    int imageX(int rx) const { return rx * 32 - Window->ScrollX; }
    int imageY(int ry) const { return ry * 32 - Window->ScrollY; }

    // Blank tile, ground and an item a few pixels off, on every visible field.
    void drawPlainScene() {
        for (int rx = FIRST_FIELD; rx <= LAST_COLUMN; ++rx)
            for (int ry = FIRST_FIELD; ry <= LAST_ROW; ++ry) {
                Window->drawSpriteAt(imageX(rx), imageY(ry), 0, false, 0);
                Window->drawSpriteAt(imageX(rx), imageY(ry), 0, false, GROUND_SPRITE);
                // Handed to one field alone, so the part sticking out by 4 pixels is cut off at
                // the cell. Through drawSpriteAt the neighbouring fields would receive pieces too.
                Window->addSpriteToField(rx, ry, ITEM, -4, -4);
            }
    }

    // Owned by the graphics module, not by the fixture.
    CLitRecordingSurface* Engine = nullptr;
    std::unique_ptr<CMapWindow> Window;
};

// The first frame composes 15 * 11 fields of 3 pieces, 495 copies on the cache surface. The second
// finds the same pieces in the same order and leaves just the 165 copies of the cells.
TEST_F(FieldCache, AnUnchangedSceneCostsOneCopyPerField) {
    const std::vector<TDrawCall> First = frame([&] { drawPlainScene(); });
    const TRect Cell = cell(3, 4);
    const std::vector<TDrawCall> Composed = {BlankTile(CACHE_SURFACE, Cell.x, Cell.y, Cell),
                                             SpriteCopy(CACHE_SURFACE, Cell.x, Cell.y, GROUND_SPRITE, Cell),
                                             SpriteCopy(CACHE_SURFACE, Cell.x - 4, Cell.y - 4, ITEM, Cell)};
    std::vector<TDrawCall> OfTheCell;
    // Pieces are clipped to their cell, so the clip rectangle tells which field a call belongs to.
    for (const TDrawCall& Call : OnSurface(First, CACHE_SURFACE))
        if (Call.Clip == Cell) OfTheCell.push_back(Call);
    EXPECT_EQ(OfTheCell, Composed);
    EXPECT_EQ(OnSurface(First, CACHE_SURFACE).size(), 15u * 11u * 3u);

    const std::vector<TDrawCall> Second = frame([&] { drawPlainScene(); });
    EXPECT_TRUE(OnSurface(Second, CACHE_SURFACE).empty());
    ASSERT_EQ(Second.size(), 15u * 11u);
    // The expected order is column by column, the order in which frame() flushes.
    int Index = 0;
    for (int rx = FIRST_FIELD; rx <= LAST_COLUMN; ++rx)
        for (int ry = FIRST_FIELD; ry <= LAST_ROW; ++ry)
            EXPECT_EQ(Second[Index++], CellCopy(Window->getFieldCache(rx, ry), imageX(rx), imageY(ry)));
}

TEST_F(FieldCache, AChangedFieldIsComposedAgainFromItsConfirmedPieces) {
    struct TCase {
        const char* Name;
        std::vector<int> Next;  // the pieces of the second frame, all at the cell's corner
        std::vector<int> Redrawn;
    };
    // A cell can be painted over but nothing can be taken out of it. Starting from blank, ground
    // and item, a removed or changed piece therefore means composing again from the bottom,
    // including the pieces that had already matched, while an added piece is simply drawn on top.
    const TCase Cases[] = {
        {"top piece removed", {0, GROUND_SPRITE}, {0, GROUND_SPRITE}},
        {"middle piece changed", {0, OTHER_ITEM, ITEM}, {0, OTHER_ITEM, ITEM}},
        {"piece added", {0, GROUND_SPRITE, ITEM, OTHER_ITEM}, {OTHER_ITEM}},
        {"same pieces", {0, GROUND_SPRITE, ITEM}, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new window has no records from the previous case, so the first Draw below fills the
        // cell from nothing.
        freshWindow(32);
        const auto Draw = [&](const std::vector<int>& Pieces) {
            return frame([&] {
                for (int Sprite : Pieces) Window->addSpriteToField(5, 5, Sprite, 0, 0);
            });
        };
        Draw({0, GROUND_SPRITE, ITEM});
        const std::vector<TDrawCall> Calls = Draw(Case.Next);
        const TRect Cell = cell(5, 5);
        std::vector<TDrawCall> Expected;
        for (int Sprite : Case.Redrawn)
            Expected.push_back(Sprite == 0 ? BlankTile(CACHE_SURFACE, Cell.x, Cell.y, Cell)
                                           : SpriteCopy(CACHE_SURFACE, Cell.x, Cell.y, Sprite, Cell));
        EXPECT_EQ(OnSurface(Calls, CACHE_SURFACE), Expected);
        // The record must now describe the second frame's pieces, since the next frame will be
        // compared with them.
        EXPECT_EQ(Window->getFieldCache(5, 5).CachedCount, int(Case.Next.size()));
    }
}

// A record holds ten pieces. Calls 0 to 9 compose them, call 10 copies the cell to the map image,
// and pieces 10 and 11 follow as direct copies in calls 11 and 12.
TEST_F(FieldCache, AnEleventhPieceFlushesItsFieldAndGoesStraightOntoTheMapImage) {
    const std::vector<TDrawCall> Calls = frame([&] {
        for (int Piece = 0; Piece < 12; ++Piece) Window->addSpriteToField(1, 1, ITEM, Piece, 0);
    });
    const TRect Cell = cell(1, 1);
    // 13 + 165 - 1 = 177: the field already flushed in the middle of the frame is not copied again
    // at its end.
    ASSERT_EQ(Calls.size(), 13u + 15u * 11u - 1u);  // and the other fields' copies at the frame's end
    EXPECT_EQ(Calls[9], SpriteCopy(CACHE_SURFACE, Cell.x + 9, Cell.y, ITEM, Cell));
    EXPECT_EQ(Calls[10], CellCopy(Window->getFieldCache(1, 1), 0, 0));
    // The field's cell lies at (0, 0) of the map image; pieces drawn there keep to it.
    EXPECT_EQ(Calls[11], SpriteCopy(TEMP_SURFACE, 10, 0, ITEM, {0, 0, 32, 32}));
    EXPECT_EQ(Calls[12], SpriteCopy(TEMP_SURFACE, 11, 0, ITEM, {0, 0, 32, 32}));

    // At the image's border the direct pieces are cut to the part of the cell inside it.
    Window->ScrollX = Window->ScrollY = 40;
    const std::vector<TDrawCall> AtBorder = frame([&] {
        for (int Piece = 0; Piece < 11; ++Piece) Window->addSpriteToField(1, 1, ITEM, 0, 0);
    });
    // The count up to the direct piece is unchanged although the first piece matches the last
    // frame's: the second one differs in its offset, so both are composed again, giving ten
    // copies, the flush and then index 11.
    ASSERT_GE(AtBorder.size(), 12u);
    // With a scroll of 40 the field starts at 32 - 40 = -8 and ends at 24, so 24 x 24 pixels of it
    // lie inside the image.
    EXPECT_EQ(AtBorder[11], SpriteCopy(TEMP_SURFACE, -8, -8, ITEM, {0, 0, 24, 24}));
}

// A sprite is entered in up to four fields, each with the offset from that field's own corner. At
// x = 65 it lies 1 pixel into field 3, which starts at 64, and at 65 - 96 = -31 as seen from field
// 4.
TEST_F(FieldCache, ASpriteGoesToTheFieldsItCovers) {
    struct TCase {
        int Scroll;
        int X, Y;
        std::vector<int> Fields;  // rx * 100 + ry
        std::vector<std::pair<int, int>> Offsets;
    };
    // In the walking cases column 0 starts at -24. A sprite at -40 has the offset -16 there and
    // still reaches in; one at -60 ends at -28 and misses it.
    const TCase Cases[] = {
        {32, 64, 96, {304}, {{0, 0}}},
        {32, 65, 96, {304, 404}, {{1, 0}, {-31, 0}}},
        {32, 64, 90, {303, 304}, {{0, 26}, {0, -6}}},
        {32, 63, 95, {203, 303, 204, 304}, {{31, 31}, {-1, 31}, {31, -1}, {-1, -1}}},
        // While the player walks, column 0 shows; a sprite reaching into it from the left leaves its part there,
        // and one wholly left of it leaves nothing.
        {24, -40, 0, {0, 1}, {{-16, 24}, {-16, -8}}},
        {24, -60, 8, {}, {}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.X << "," << Case.Y);
        freshWindow(Case.Scroll);
        // There is no flush here, because the test reads the records and not the calls.
        Window->resetFieldCacheForFrame();
        Window->drawSpriteAt(Case.X, Case.Y, 0, false, ITEM);
        std::vector<int> Fields;
        std::vector<std::pair<int, int>> Offsets;
        // Each record once: fields 16 columns or 12 rows apart share one.
        for (int ry = 0; ry < FIELD_CACHE_ROWS; ++ry)
            for (int rx = 0; rx < FIELD_CACHE_COLUMNS; ++rx) {
                const TFieldCacheRecord& Record = Window->getFieldCache(rx, ry);
                // A count of 0 means the field received nothing in this frame.
                if (Record.FrameCount == 0) continue;
                Fields.push_back(rx * 100 + ry);
                Offsets.emplace_back(Record.OffsetsX[0], Record.OffsetsY[0]);
            }
        EXPECT_EQ(Fields, Case.Fields);
        EXPECT_EQ(Offsets, Case.Offsets);
    }
}

// What is drawn directly must lie above the pieces given before it and below those given after it.
// The covered fields are therefore flushed first, and a later piece for a flushed field goes
// directly onto the map image as well.
TEST_F(FieldCache, ChangingAndRecolouredSpritesFlushTheFieldsTheyCoverAndDrawOnTheMapImage) {
    const std::vector<TDrawCall> Calls = frame([&] {
        Window->addSpriteToField(3, 3, GROUND_SPRITE, 0, 0);
        Window->addSpriteToField(4, 3, GROUND_SPRITE, 0, 0);
        // Eight pixels to the right of field 3, the sprite covers 72 to 103 and so touches fields
        // 3 and 4. The argument true marks it as changing.
        Window->drawSpriteAt(imageX(3) + 8, imageY(3), 0, true, ITEM);
        // Composed in the cell, this piece would miss the image, as the cell has been copied
        // already; it is drawn directly, clipped to its field.
        Window->addSpriteToField(3, 3, OTHER_ITEM, 0, 0);
    });
    const std::vector<TDrawCall> Expected = {
        SpriteCopy(CACHE_SURFACE, cell(3, 3).x, cell(3, 3).y, GROUND_SPRITE, cell(3, 3)),
        SpriteCopy(CACHE_SURFACE, cell(4, 3).x, cell(4, 3).y, GROUND_SPRITE, cell(4, 3)),
        CellCopy(Window->getFieldCache(3, 3), imageX(3), imageY(3)),
        CellCopy(Window->getFieldCache(4, 3), imageX(4), imageY(3)),
        SpriteCopy(TEMP_SURFACE, imageX(3) + 8, imageY(3), ITEM, UNLIMITED_CLIP),
        SpriteCopy(TEMP_SURFACE, imageX(3), imageY(3), OTHER_ITEM, {imageX(3), imageY(3), 32, 32}),
    };
    // Just the first six calls are compared; the copies of the untouched fields follow them.
    EXPECT_EQ(std::vector<TDrawCall>(Calls.begin(), Calls.begin() + 6), Expected);

    const TColor Colours[4] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};
    // The sprite is not marked as changing here; the mask and colours alone take it past the cell.
    const std::vector<TDrawCall> Outfit =
        frame([&] { Window->drawSpriteAt(imageX(6), imageY(6), 0, false, OUTFIT, MASK, Colours); });
    const TVideoCacheItem& Recoloured = GetVideoColorizedSprite(OUTFIT, MASK, Colours);
    ASSERT_GE(Outfit.size(), 2u);
    EXPECT_EQ(Outfit[0], CellCopy(Window->getFieldCache(6, 6), imageX(6), imageY(6)));
    EXPECT_EQ(Outfit[1], (TDrawCall{EDrawCall::COPY,
                                    TEMP_SURFACE,
                                    {imageX(6), imageY(6), 32, 32},
                                    0,
                                    Recoloured.X,
                                    Recoloured.Y,
                                    UNLIMITED_CLIP,
                                    TColor()}));
}

TEST_F(FieldCache, NothingIsDrawnOnFieldsWhereTheFloorIsHidden) {
    // Floors below this number are hidden on all fields: 1 is not drawn, 2 is the first that is.
    for (int& Floor : Window->FirstVisibleFloor) Floor = 2;
    EXPECT_FALSE(Window->isFloorVisible(5, 5, 1));
    EXPECT_TRUE(Window->isFloorVisible(5, 5, 2));
    // Coordinates outside the map count as not visible, whatever the floor, instead of failing.
    EXPECT_FALSE(Window->isFloorVisible(-1, 5, 7));
    EXPECT_FALSE(Window->isFloorVisible(5, MAPSIZE_Y, 7));
    const std::vector<TDrawCall> Calls = frame([&] {
        // Both ways of drawing are tried, the direct one and the one through the cell, as each has
        // to respect the hidden floor.
        Window->drawSpriteAt(imageX(5) + 3, imageY(5) + 3, 1, true, ITEM);
        Window->drawSpriteAt(imageX(5), imageY(5), 1, false, ITEM);
    });
    EXPECT_TRUE(OnSurface(Calls, CACHE_SURFACE).empty());
    EXPECT_EQ(OnSurface(Calls, TEMP_SURFACE).size(), 15u * 11u);  // the flushes of the frame's end alone
}

TEST_F(FieldCache, LostSurfacesStartEveryCellAfresh) {
    frame([&] { drawPlainScene(); });
    Engine->Lost = true;
    // The loss is reported per consumer, so a report meant for another must leave the window's
    // cells valid.
    Engine->LostConsumer = 1;  // the sprite cache's report is not the map window's
    EXPECT_TRUE(OnSurface(frame([&] { drawPlainScene(); }), CACHE_SURFACE).empty());
    Engine->LostConsumer = 2;
    // Now the cells' contents count as gone: all 495 pieces are composed again although the scene
    // is the same.
    EXPECT_EQ(OnSurface(frame([&] { drawPlainScene(); }), CACHE_SURFACE).size(), 15u * 11u * 3u);
    // One loss costs one frame of composing; after it the cells are valid again.
    EXPECT_TRUE(OnSurface(frame([&] { drawPlainScene(); }), CACHE_SURFACE).empty());
}

// Records are found by absolute position, so walking does not move the cached cells. When the
// centre goes 1 to the right and 2 up, window field (5, 7) becomes (4, 9) and must lead to the
// same record.
TEST_F(FieldCache, AFieldKeepsItsRecordWhileTheMapScrolls) {
    TFieldCacheRecord& Before = Window->getFieldCache(5, 7);
    Window->CenterX += 1;
    Window->CenterY -= 2;
    EXPECT_EQ(&Window->getFieldCache(4, 9), &Before);
    // The record's index is the absolute column modulo 16, times 12, plus the absolute row modulo
    // 12: 1005 % 16 = 13 and 1007 % 12 = 11 give 13 * 12 + 11 = 167.
    EXPECT_EQ(&Window->getFieldCache(4, 9) - Window->FieldCache, ((5 + 1000) % 16) * 12 + (7 + 1000) % 12);
    // The modulo would turn a bad coordinate into some other field's record, so the range is
    // checked; these are the first values beyond either end.
    EXPECT_FAILS_WITH(Window->getFieldCache(MAPSIZE_X, 0), "In(FieldX,0,MAPSIZE_X-1)");
    EXPECT_FAILS_WITH(Window->getFieldCache(0, -1), "In(FieldY,0,MAPSIZE_Y-1)");
}
