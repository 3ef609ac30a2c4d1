// The two-level caches of decoded sprites and picture tiles: system memory holds the decoded pixels, the
// engine's sprite surfaces hold them uploaded; both levels are fixed pools with least-recently-used replacement.
// Also the start-up, reload and shut-down of the graphics data.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/color.h"
#include "platform/large_memory.h"
#include "platform/table_memory.h"

constexpr int HASH_TABLE_SIZE = 100;
constexpr int CACHE32_BYTES = 10485760;
constexpr int CACHE32_ITEM_BYTES = 3072;
constexpr int CACHE64_BYTES = 786432;
constexpr int CACHE64_ITEM_BYTES = 16384;

// Inside a scope of their own: EMPTY_ITEM also names the empty object of the world model.
struct TCacheItemType {
    enum : int { EMPTY_ITEM = 0, SPRITE_ITEM = 1, PICTURE_ITEM = 2, IMAGE_ITEM = 3 };
};

// The links of an item of either level: its place in the level's recently-used list and in its hash bucket's
// chain. The links are positions in the level, -1 at the ends.
struct TCacheItemLinks {
    int Previous = -1;
    int Next = -1;
    int HashPrevious = -1;
    int HashNext = -1;
    int HashValue = 0;
};

struct TGraphicsCacheItem : TCacheItemLinks {
    std::uint8_t* Data = nullptr;  // this item's slice of the cache's block
    int Type = TCacheItemType::EMPTY_ITEM;
    int SpriteNumber = 0;
    int PictureNumber = 0;
    int TileX = 0;
    int TileY = 0;
    std::string ImageIdentifier;
    int Width = 0;
    int Height = 0;
};

struct TVideoCacheItem : TCacheItemLinks {
    int Surface = 0;  // sprite surface index: engine surface SPRITE_SURFACE + Surface
    int X = 0;
    int Y = 0;
    int Type = TCacheItemType::EMPTY_ITEM;
    int SpriteNumber = 0;
    int MaskNumber = 0;  // 0: the plain sprite
    TColor Colors[4];
    int PictureNumber = 0;
    int TileX = 0;
    int TileY = 0;
    // A recoloured font tile and the plain tile of the same picture tile are different pictures: this tells them
    // apart even where the text colour is (0, 0, 0).
    bool Colorized = false;
    TColor Color;
    std::string ImageIdentifier;
    int Width = 0;
    int Height = 0;
};

// A level's item list. It is written whole when the level is made: it lies in the table memory.
template <typename Item>
using TCacheItems = std::vector<Item, TTableAllocator<Item>>;

struct TGraphicsCache {
    TGraphicsCache();  // both levels absent, their hash tables empty

    TLargeBlock Data;
    int Size = 0;
    TCacheItems<TGraphicsCacheItem> Items;
    int First = -1;
    int Last = -1;
    int VideoHashTable[HASH_TABLE_SIZE];
    int HashTable[HASH_TABLE_SIZE];
    int VideoCacheSize = 0;
    // Empty when the engine has no sprite surfaces.
    TCacheItems<TVideoCacheItem> VideoItems;
    int VideoFirst = -1;
    int VideoLast = -1;
    // Lookups of the video level, for measuring how well the cache serves.
    long VideoHits = 0;
    long VideoMisses = 0;
};

// Cache32: 32 x 32 sprites and picture tiles. Cache64: store images of up to 64 x 64.
extern TGraphicsCache Cache32;
extern TGraphicsCache Cache64;

// Each returned item stays valid until the next call that may evict.
TGraphicsCacheItem& GetSystemSprite(int SpriteNumber);
TGraphicsCacheItem& GetSystemPictureTile(int PictureNumber, int TileX, int TileY);
TVideoCacheItem& GetVideoSprite(int SpriteNumber);
// Colors: four, for the parts that the mask marks yellow, red, green and blue.
TVideoCacheItem& GetVideoColorizedSprite(int SpriteNumber, int MaskNumber, const TColor* Colors);
TVideoCacheItem& GetVideoPictureTile(int PictureNumber, int TileX, int TileY);
// The tile of the font's picture in the text colour.
TVideoCacheItem& GetVideoFontTile(int FontNumber, int TileX, int TileY, TColor Color);

// A store image of up to 64 x 64 with 4-byte pixels, or its fallback picture; decoded by the image provider.
TGraphicsCacheItem& GetSystemImage(const std::string& ImageIdentifier);
TVideoCacheItem& GetVideoImage(const std::string& ImageIdentifier);
// Drops the image from both levels of Cache64, so that the next get decodes it again.
void ForgetCachedImage(const std::string& ImageIdentifier);

// Life cycle, in start-up order.
void LoadSprites();
// The picture file, the system-memory levels and the fonts.
void InitGraphics();
// The system-memory levels alone, for a caller that loaded the files itself.
void InitSystemCaches();
void InitVideoCaches();
// The engine re-created its surfaces: the video levels start empty, the decoded pixels stay.
void ReloadVideoCaches();
// A new sprite file: everything cached goes and the sprite file is read again.
void ResetGraphicsCaches();
// A new picture file: everything cached goes, the picture file is read again and the fonts rebuilt.
void ReloadPictures();
void ExitGraphics();
