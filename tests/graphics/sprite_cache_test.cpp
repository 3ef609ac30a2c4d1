#include "graphics/sprite_cache.h"

#include <filesystem>

#include "foundation/paths.h"
#include "graphics/font.h"
#include "graphics/sprite_file.h"
#include "graphics/window.h"
#include "tests/graphics/colours.h"
#include "tests/graphics/graphics_scene.h"
#include "tools/forge/demo_types.h"
#include "world/object_types.h"

namespace {
using Kind = TCacheItemType;

constexpr int FONT_PICTURE = 4;  // the picture of font 1

int PositionOf(const TGraphicsCache& Cache, const TVideoCacheItem& Item) {
    return int(&Item - Cache.VideoItems.data());
}
int PositionOf(const TGraphicsCache& Cache, const TGraphicsCacheItem& Item) { return int(&Item - Cache.Items.data()); }

// Every item once in the recency list, and exactly the non-empty ones in the chain of their bucket.
template <typename Item>
void ExpectConsistent(const TCacheItems<Item>& Items, int First, const int* HashTable) {
    std::vector<int> Seen(Items.size(), 0);
    for (int Position = First; Position != -1; Position = Items[Position].Next) ++Seen[Position];
    for (int Bucket = 0; Bucket < HASH_TABLE_SIZE; ++Bucket)
        for (int Position = HashTable[Bucket]; Position != -1; Position = Items[Position].HashNext) {
            EXPECT_EQ(Items[Position].HashValue, Bucket);
            EXPECT_NE(Items[Position].Type, Kind::EMPTY_ITEM);
            Seen[Position] += 10;
        }
    for (std::size_t Position = 0; Position < Items.size(); ++Position)
        EXPECT_EQ(Seen[Position], Items[Position].Type == Kind::EMPTY_ITEM ? 1 : 11) << Position;
}

}  // namespace

class SpriteCache : public GraphicsScene {};

TEST_F(SpriteCache, LaysTheVideoSlotsOutOnTheSpritePages) {
    struct {
        long long VideoMemory;
        int Pages, Slots32, Slots64;
    } Cases[] = {{64ll << 20, 16, 15 * 100, 25}, {8ll << 20, 8, 7 * 100, 25}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Pages);
        DDMachine.VideoMemoryBytes = Case.VideoMemory;
        ASSERT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, true));
        ASSERT_EQ(Engine->getNumberOfSpriteSurfaces(), Case.Pages);
        ReloadVideoCaches();
        EXPECT_EQ(Cache32.VideoCacheSize, Case.Slots32);
        EXPECT_EQ(Cache64.VideoCacheSize, Case.Slots64);
        EXPECT_EQ(Cache64.VideoItems[24].Surface, Case.Pages - 1);
        EXPECT_EQ(Cache64.VideoItems[24].X, 256);
        // The first miss takes the last slot of the last page in use.
        const TVideoCacheItem& Item = GetVideoSprite(1);
        EXPECT_EQ(Item.Surface, Case.Pages - 2);
        EXPECT_EQ(Item.X, 288);
        EXPECT_EQ(Item.Y, 288);
        EXPECT_EQ(PositionOf(Cache32, Item), Cache32.VideoFirst);
    }
    EXPECT_EQ(Cache32.Size, 3413);
    EXPECT_EQ(Cache64.Size, 48);
}

TEST_F(SpriteCache, ReplacesTheLeastRecentlyUsedItemOfAnyKind) {
    DDMachine.VideoMemoryBytes = 8ll << 20;
    ASSERT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, true));
    ReloadVideoCaches();
    const int Slots = Cache32.VideoCacheSize;
    // A picture tile first, then enough other items to fill every other slot; a hit keeps sprite 1 in.
    const int Tile = PositionOf(Cache32, GetVideoPictureTile(1, 0, 0));
    int Filled = 1;
    for (int Sprite = 1; Sprite <= int(NumberOfSprites) && Filled < Slots; ++Sprite, ++Filled) GetVideoSprite(Sprite);
    // The other tiles of the title picture fill the rest; a tile of picture 5 comes last.
    const TPicture& Title = GetPicture(1);
    ASSERT_GE(Title.TilesX * Title.TilesY, Slots - Filled + 1);
    for (int Column = 1; Filled < Slots; ++Column, ++Filled) {
        GetVideoPictureTile(1, Column % Title.TilesX, Column / Title.TilesX);
        GetVideoSprite(1);
    }
    EXPECT_EQ(Cache32.VideoLast, Tile);
    const long Misses = Cache32.VideoMisses;
    EXPECT_EQ(PositionOf(Cache32, GetVideoPictureTile(5, 0, 0)), Tile);
    EXPECT_EQ(Cache32.VideoItems[Tile].PictureNumber, 5);
    GetVideoSprite(1);
    EXPECT_EQ(Cache32.VideoMisses, Misses + 1);
    ExpectConsistent(Cache32.VideoItems, Cache32.VideoFirst, Cache32.VideoHashTable);
    ExpectConsistent(Cache32.Items, Cache32.First, Cache32.HashTable);

    EXPECT_FAILS_WITH(GetVideoSprite(0), "In(SpriteNumber,1,NumberOfSprites)");
    EXPECT_FAILS_WITH(GetVideoColorizedSprite(1, int(NumberOfSprites) + 1, nullptr),
                      "In(MaskNumber,1,NumberOfSprites)");
    EXPECT_FAILS_WITH(GetSystemPictureTile(10, 0, 0), "In(PictureNumber,1,NumberOfPictures)");
    EXPECT_FAILS_WITH(GetVideoFontTile(5, 0, 0, WHITE), "In(FontNumber,1,NumberOfFonts)");
    EXPECT_FAILS_WITH(GetSystemPictureTile(1, -5, 0), "In(HashValue, 0, HASH_TABLE_SIZE-1)");
}

TEST_F(SpriteCache, KeepsPlainAndRecolouredTilesApart) {
    // Black text and the plain tile once shared a match, so a plain picture could show as black text.
    const TVideoCacheItem& Plain = GetVideoPictureTile(FONT_PICTURE, 1, 0);
    const int PlainPosition = PositionOf(Cache32, Plain);
    const TVideoCacheItem& Black = GetVideoFontTile(1, 1, 0, BLACK);
    EXPECT_NE(PositionOf(Cache32, Black), PlainPosition);
    EXPECT_TRUE(Black.Colorized);
    const int BlackPosition = PositionOf(Cache32, Black);
    EXPECT_EQ(PositionOf(Cache32, GetVideoPictureTile(FONT_PICTURE, 1, 0)), PlainPosition);
    EXPECT_EQ(PositionOf(Cache32, GetVideoFontTile(1, 1, 0, BLACK)), BlackPosition);
    EXPECT_NE(PositionOf(Cache32, GetVideoFontTile(1, 1, 0, WHITE)), BlackPosition);

    // On the pages: the plain tile keeps the picture's grey ink, the black one shows ink as black.
    const TVideoCacheItem& PlainItem = Cache32.VideoItems[PlainPosition];
    const TVideoCacheItem& BlackItem = Cache32.VideoItems[BlackPosition];
    const TColor Key = GetPicture(FONT_PICTURE).ColorKey;
    int Ink = 0;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) {
            const TColor Original = at(SPRITE_SURFACE + PlainItem.Surface, PlainItem.X + X, PlainItem.Y + Y);
            const TColor Recoloured = at(SPRITE_SURFACE + BlackItem.Surface, BlackItem.X + X, BlackItem.Y + Y);
            if (Original == Key) {
                EXPECT_EQ(Recoloured, Key);
                continue;
            }
            ++Ink;
            EXPECT_EQ(Recoloured, BLACK);
        }
    EXPECT_GT(Ink, 20);
}

TEST_F(SpriteCache, ReloadEmptiesTheVideoLevelButKeepsTheDecodedPixels) {
    const TGraphicsCacheItem& System = GetSystemSprite(DEMO_GRASS);
    const int SystemPosition = PositionOf(Cache32, System);
    GetVideoSprite(DEMO_GRASS);
    ReloadVideoCaches();
    for (const TVideoCacheItem& Item : Cache32.VideoItems) ASSERT_EQ(Item.Type, Kind::EMPTY_ITEM);
    // With the sprite table gone, a file read would fail: the video level must take the pixels from memory.
    auto Saved = std::move(Sprites);
    const auto Count = NumberOfSprites;
    Sprites.assign(Count, TSprite{0xFFFFFF, TColor()});
    const TVideoCacheItem& Item = GetVideoSprite(DEMO_GRASS);
    EXPECT_EQ(Cache32.First, SystemPosition);
    EXPECT_NE(at(SPRITE_SURFACE + Item.Surface, Item.X + 5, Item.Y + 5), TColor());
    Sprites = std::move(Saved);
}

TEST(GraphicsLifeCycle, LoadsFromTheProgramFolderAndReloadsOnRequest) {
    // The data files are found in the program folder, which is the current one.
    TTemporaryFolder User;
    std::filesystem::current_path(OLVEK_DATA_DIR);
    InitPaths(User.path());
    DDMachine = TDDMachine();
    curEngine = ENGINE_DIRECTX5;
    TWindowHandle Window = OpenMainWindow("test", 640, 480, false);
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    ASSERT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    LoadSprites();
    InitGraphics();
    InitVideoCaches();
    ASSERT_NE(Fonts, nullptr);
    const int Width = GetTextWidth(1, "Olvek", WHOLE_TEXT, false);
    GetVideoSprite(1);
    GetVideoFontTile(1, 0, 0, {255, 255, 255});

    ResetGraphicsCaches();
    for (const TVideoCacheItem& Item : Cache32.VideoItems) ASSERT_EQ(Item.Type, TCacheItemType::EMPTY_ITEM);
    for (const TGraphicsCacheItem& Item : Cache32.Items) ASSERT_EQ(Item.Type, TCacheItemType::EMPTY_ITEM);
    EXPECT_GT(NumberOfSprites, 0u);
    ReloadPictures();
    EXPECT_EQ(GetTextWidth(1, "Olvek", WHOLE_TEXT, false), Width);
    EXPECT_EQ(NumberOfPictures, 9);

    ExitGraphics();
    EXPECT_EQ(Fonts, nullptr);
    EXPECT_EQ(NumberOfPictures, 0);
    EXPECT_EQ(Cache32.Size, 0);
    // No chain may still name a position of the items that are gone, nor of items never created.
    const TGraphicsCache Fresh;
    for (const TGraphicsCache* Cache : {static_cast<const TGraphicsCache*>(&Cache32), &Fresh})
        for (int Bucket = 0; Bucket < HASH_TABLE_SIZE; ++Bucket) {
            ASSERT_EQ(Cache->HashTable[Bucket], -1) << Bucket;
            ASSERT_EQ(Cache->VideoHashTable[Bucket], -1) << Bucket;
        }
    EXPECT_FAILS_WITH(GetSystemSprite(5), "In(Position, 0, Cache.Size - 1)");
    FreeSpriteFile();
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    CloseMainWindow();
}
