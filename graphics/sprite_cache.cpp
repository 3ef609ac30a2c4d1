/*
 * Keeps decoded sprites, picture tiles and store images in two fixed pools per cache: pixels in
 * system memory, and their uploaded copies on the engine's sprite surfaces. A video getter looks
 * in its hash bucket first; on a miss it asks the matching system getter for the pixels, which may
 * itself decode from file, and uploads them into the slot used longest ago. Both levels share the
 * same list and chain templates, in which items refer to each other by position. The system levels
 * and the data files must be in place before the getters run, and the video levels need a current
 * engine surface. The reload functions empty the levels before they replace the file beneath them.
 */
#include "graphics/sprite_cache.h"

#include <algorithm>

#include "appstate/damaged_copy.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "graphics/image_provider.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"

TGraphicsCache Cache32;
TGraphicsCache Cache64;

// The tables have no initialisers of their own, and a zero in them would name position 0 as the
// head of a chain. With -1 throughout, a lookup in a level not yet made ends at once with a miss.
TGraphicsCache::TGraphicsCache() {
    std::fill(std::begin(HashTable), std::end(HashTable), -1);
    std::fill(std::begin(VideoHashTable), std::end(VideoHashTable), -1);
}

namespace {

using Kind = TCacheItemType;

// The list and chain operations are the same on both levels; Range names the level's size in the check text.
template <typename Item>
void CheckPosition(const TCacheItems<Item>& Items, int Position) {
    if constexpr (std::is_same_v<Item, TGraphicsCacheItem>)
        CHECK_AS(In(Position, 0, int(Items.size()) - 1), "In(Position, 0, Cache.Size - 1)", Position);
    else
        CHECK_AS(In(Position, 0, int(Items.size()) - 1), "In(Position, 0, Cache.VideoCacheSize - 1)", Position);
}

// Takes the item out of its place in the recently-used list and puts it at the head; hash chains
// are not touched. In the list 0, 1, 2, moving position 2 makes Last 1, ends item 1 with -1 and
// gives 2, 0, 1.
template <typename Item>
void MoveToFront(TCacheItems<Item>& Items, int& First, int& Last, int Position) {
    CheckPosition(Items, Position);
    if (Position == First) return;
    Item& Moved = Items[Position];
    // Last, and the neighbours below, are mended from the item's old links, so this must come
    // before those links are overwritten.
    if (Position == Last) Last = Moved.Previous;
    if (Moved.Previous != -1) Items[Moved.Previous].Next = Moved.Next;
    if (Moved.Next != -1) Items[Moved.Next].Previous = Moved.Previous;
    Moved.Previous = -1;
    Moved.Next = First;
    if (First != -1) Items[First].Previous = Position;
    First = Position;
}

// Takes the item out of its hash chain and marks it empty. Its place in the recently-used list
// stays, so the caller decides whether it moves.
template <typename Item>
void Unlink(TCacheItems<Item>& Items, int* HashTable, int Position) {
    CheckPosition(Items, Position);
    Item& Unlinked = Items[Position];
    // An empty item is in no chain. Going on would take its HashPrevious of -1 for the head of a
    // bucket and overwrite HashTable[HashValue], losing the items chained there; for an item never
    // filled that would be bucket 0.
    if (Unlinked.Type == Kind::EMPTY_ITEM) return;
    Unlinked.Type = Kind::EMPTY_ITEM;
    if (Unlinked.HashPrevious != -1)
        Items[Unlinked.HashPrevious].HashNext = Unlinked.HashNext;
    else
        HashTable[Unlinked.HashValue] = Unlinked.HashNext;
    if (Unlinked.HashNext != -1) Items[Unlinked.HashNext].HashPrevious = Unlinked.HashPrevious;
    Unlinked.HashPrevious = Unlinked.HashNext = -1;
}

// Puts a filled item at the head of its bucket's chain. The caller must have set the item's type
// before, and the item must not be in a chain already: its old chain links are overwritten without
// being mended.
template <typename Item>
void Link(TCacheItems<Item>& Items, int* HashTable, int Position, int HashValue) {
    CheckPosition(Items, Position);
    CHECK_AS(In(HashValue, 0, HASH_TABLE_SIZE - 1), "In(HashValue, 0, HASH_TABLE_SIZE-1)", HashValue);
    Item& Linked = Items[Position];
    CHECK_AS(Linked.Type != Kind::EMPTY_ITEM, "Item.Type!=EMPTY_ITEM", Position);
    Linked.HashValue = HashValue;
    Linked.HashPrevious = -1;
    Linked.HashNext = HashTable[HashValue];
    if (Linked.HashNext != -1) Items[Linked.HashNext].HashPrevious = Position;
    HashTable[HashValue] = Position;
}

// Gives a new level its first recently-used order, position 0 at the front: three items get the
// links (-1, 1), (0, 2) and (1, -1). As misses take the item at the back, a new level fills from
// its last position downwards.
template <typename Item>
void ChainInOrder(TCacheItems<Item>& Items) {
    for (int Position = 0; Position < int(Items.size()); ++Position) {
        Items[Position].Previous = Position - 1;
        Items[Position].Next = Position + 1 < int(Items.size()) ? Position + 1 : -1;
    }
}

// The position of the first item of the bucket that Matches accepts, or -1.
template <typename Item, typename Predicate>
int Find(const TCacheItems<Item>& Items, const int* HashTable, int HashValue, Predicate Matches) {
    CHECK_AS(In(HashValue, 0, HASH_TABLE_SIZE - 1), "In(HashValue, 0, HASH_TABLE_SIZE-1)", HashValue);
    // A bucket mixes items of different kinds and numbers, so the hash value alone proves nothing
    // and Matches has to compare the whole identity.
    for (int Position = HashTable[HashValue]; Position != -1; Position = Items[Position].HashNext)
        if (Matches(Items[Position])) return Position;
    return -1;
}

void CreateSystemLevel(TGraphicsCache& Cache, int TotalBytes, int ItemBytes) {
    // The division drops a remainder: 10485760 / 3072 gives Cache32 3413 items with 1024 bytes
    // left unused, while 786432 / 16384 gives Cache64 exactly 48.
    Cache.Size = TotalBytes / ItemBytes;
    // The pages of the memory are taken from the system only as items are filled, a large page at a time during the
    // start where the system has them (the title screen alone fills over a megabyte of it), small pages after it.
    Cache.Data = AllocateLargeBlock(std::size_t(Cache.Size) * ItemBytes);
    Cache.Items.assign(Cache.Size, TGraphicsCacheItem());
    // An item keeps its slice for the life of the level, and a refill overwrites the pixels in
    // place. A Data pointer held across an eviction therefore shows another picture.
    for (int Position = 0; Position < Cache.Size; ++Position)
        Cache.Items[Position].Data = Cache.Data.get() + std::size_t(Position) * ItemBytes;
    ChainInOrder(Cache.Items);
    Cache.First = 0;
    Cache.Last = Cache.Size - 1;
    std::fill(std::begin(Cache.HashTable), std::end(Cache.HashTable), -1);
}

// Forgets the contents but keeps the memory block, the slices and the recently-used order, so the
// level can be filled again without a new allocation.
void EmptySystemLevel(TGraphicsCache& Cache) {
    for (TGraphicsCacheItem& Item : Cache.Items) {
        Item.Type = Kind::EMPTY_ITEM;
        Item.HashPrevious = Item.HashNext = -1;
    }
    std::fill(std::begin(Cache.HashTable), std::end(Cache.HashTable), -1);
}

// The hash table goes as well: a lookup after the free must find no position in the items that are gone.
void FreeSystemLevel(TGraphicsCache& Cache) {
    Cache.Items.clear();
    Cache.Data.reset();
    Cache.Size = 0;
    Cache.First = Cache.Last = -1;
    std::fill(std::begin(Cache.HashTable), std::end(Cache.HashTable), -1);
}

// Touches just the bookkeeping and no engine surface, so it also works when the level was never
// made or the engine is gone. The hit and miss counts run on.
void FreeVideoLevel(TGraphicsCache& Cache) {
    Cache.VideoItems.clear();
    Cache.VideoCacheSize = 0;
    Cache.VideoFirst = Cache.VideoLast = -1;
    std::fill(std::begin(Cache.VideoHashTable), std::end(Cache.VideoHashTable), -1);
}

// Slots fill the surfaces row by row; one surface (the last) with SingleSurface, else all others.
void CreateVideoLevel(TGraphicsCache& Cache, int ItemSize, bool SingleSurface) {
    // Freed before the engine is asked, so that an engine without sprite surfaces leaves a level
    // of size 0, which GetVideoItem refuses by its check.
    FreeVideoLevel(Cache);
    CSurface* Engine = GetCurrentSurface();
    const int Surfaces = Engine->getNumberOfSpriteSurfaces();
    if (Surfaces == 0) return;
    // The two caches never share a surface: of four, Cache32 gets 0 to 2 and Cache64 gets 3.
    const int Used = SingleSurface ? 1 : Surfaces - 1;
    TRect Page;
    Engine->getSurfaceRect(SPRITE_SURFACE, &Page);
    const int Columns = Page.width / ItemSize;
    // The division comes first, so a strip at the bottom too low for a whole slot is left out, as
    // Columns leaves out one at the right.
    const int SlotsPerSurface = Page.height / ItemSize * Columns;
    Cache.VideoCacheSize = SlotsPerSurface * Used;
    Cache.VideoItems.assign(Cache.VideoCacheSize, TVideoCacheItem());
    for (int Position = 0; Position < Cache.VideoCacheSize; ++Position) {
        TVideoCacheItem& Item = Cache.VideoItems[Position];
        // For instance, a 256 x 256 page with slots of 32 has 8 columns and 64 slots. Position 75
        // is then slot 11 of surface 1, at X = 3 * 32 = 96 and Y = 1 * 32 = 32.
        const int Slot = Position % SlotsPerSurface;
        Item.Surface = SingleSurface ? Surfaces - 1 : Position / SlotsPerSurface;
        Item.X = Slot % Columns * ItemSize;
        Item.Y = Slot / Columns * ItemSize;
    }
    ChainInOrder(Cache.VideoItems);
    Cache.VideoFirst = 0;
    Cache.VideoLast = Cache.VideoCacheSize - 1;
}

void CreateVideoLevels() {
    CreateVideoLevel(Cache32, TILE_SIZE, false);
    CreateVideoLevel(Cache64, 2 * TILE_SIZE, true);
}

// The alpha engines take the transparent colour with the upload; engine 0 takes it with each copy.
void SetUploadKey(int Surface, TColor Key) {
    // Slots of one surface can hold pictures with different transparent colours, so the callers
    // set the key anew before each upload.
    if (curEngine == ENGINE_OPENGL || curEngine == ENGINE_DIRECTX9) GetCurrentSurface()->setColorKey(Surface, Key);
}

// Hit or miss, the item ends at the front; a miss refills the least recently used one whatever it held.
template <typename Match, typename Fill>
TGraphicsCacheItem& GetSystemItem(TGraphicsCache& Cache, int HashValue, Match Matches, Fill Refill) {
    int Position = Find(Cache.Items, Cache.HashTable, HashValue, Matches);
    if (Position == -1) {
        Position = Cache.Last;
        // The old identity must leave its chain before Refill replaces it, and Link needs the type
        // that Refill sets. If Refill throws while reading, the item is left empty, unchained and
        // at the back, so the next miss takes it again and no lookup finds half-written pixels.
        Unlink(Cache.Items, Cache.HashTable, Position);
        Refill(Cache.Items[Position]);
        Link(Cache.Items, Cache.HashTable, Position, HashValue);
    }
    MoveToFront(Cache.Items, Cache.First, Cache.Last, Position);
    return Cache.Items[Position];
}

// The same scheme for the uploaded copies. Refill may call the system getter of the same cache,
// because that works on Items and leaves VideoItems alone. A hit here does not reach the system
// level, so the order there does not reflect it.
template <typename Match, typename Fill>
TVideoCacheItem& GetVideoItem(TGraphicsCache& Cache, int HashValue, Match Matches, Fill Refill) {
    CHECK_AS(Cache.VideoCacheSize > 0, "Cache.VideoCacheSize>0");
    int Position = Find(Cache.VideoItems, Cache.VideoHashTable, HashValue, Matches);
    if (Position == -1) {
        // Counted before the refill, so a lookup whose refill fails is a miss too.
        ++Cache.VideoMisses;
        Position = Cache.VideoLast;
        Unlink(Cache.VideoItems, Cache.VideoHashTable, Position);
        Refill(Cache.VideoItems[Position]);
        Link(Cache.VideoItems, Cache.VideoHashTable, Position, HashValue);
    } else {
        ++Cache.VideoHits;
    }
    MoveToFront(Cache.VideoItems, Cache.VideoFirst, Cache.VideoLast, Position);
    return Cache.VideoItems[Position];
}

// Different tiles often share a bucket: picture 3 with tile (2, 5) or (5, 2) gives 10, and picture
// 95 with tile (4, 7) gives 106 % 100 = 6. The sum must not be negative, or the remainder would be
// negative too and fail the range check in Find.
int TileBucket(int PictureNumber, int TileX, int TileY) { return (PictureNumber + TileX + TileY) % HASH_TABLE_SIZE; }

void CheckPictureNumber(int PictureNumber) {
    CHECK_AS(In(PictureNumber, 1, NumberOfPictures), "In(PictureNumber,1,NumberOfPictures)", PictureNumber);
}

// 32-bit FNV-1a of the identifier's bytes.
int ImageBucket(const std::string& Identifier) {
    std::uint32_t Hash = 2166136261u;
    for (const char C : Identifier) {
        // The cast keeps the hash the same whether char is signed or not; a signed byte above 127
        // would otherwise be widened with its upper bits set.
        Hash ^= static_cast<std::uint8_t>(C);
        Hash *= 16777619u;
    }
    // The remainder is taken while the value is unsigned, since the hash may exceed the range of
    // int and turn negative there.
    return int(Hash % HASH_TABLE_SIZE);
}

// One match is enough, as an item is linked only after a lookup has missed. The emptied item keeps
// its place in the recently-used list and is refilled when it reaches the back.
template <typename Item>
void ForgetImageIn(TCacheItems<Item>& Items, int* HashTable, const std::string& Identifier) {
    const int Position = Find(Items, HashTable, ImageBucket(Identifier), [&](const Item& Candidate) {
        return Candidate.Type == Kind::IMAGE_ITEM && Candidate.ImageIdentifier == Identifier;
    });
    if (Position != -1) Unlink(Items, HashTable, Position);
}
}  // namespace

TGraphicsCacheItem& GetSystemImage(const std::string& ImageIdentifier) try {
    CHECK_AS(Cache64.Size > 0, "Cache64.Size>0");
    return GetSystemItem(
        Cache64, ImageBucket(ImageIdentifier),
        [&](const TGraphicsCacheItem& Item) {
            return Item.Type == Kind::IMAGE_ITEM && Item.ImageIdentifier == ImageIdentifier;
        },
        [&](TGraphicsCacheItem& Item) {
            TImageProvider::getInstance();
            // A fallback picture is kept under the identifier just like the real one. A picture
            // that arrives later is therefore not seen until ForgetCachedImage, an eviction or an
            // emptying of the level removes this item.
            DecodeStoreImage(ImageIdentifier, Item.Data, Item.Width, Item.Height);
            Item.Type = Kind::IMAGE_ITEM;
            Item.ImageIdentifier = ImageIdentifier;
        });
}
PASS_ON(ImageIdentifier)

TVideoCacheItem& GetVideoImage(const std::string& ImageIdentifier) try {
    return GetVideoItem(
        Cache64, ImageBucket(ImageIdentifier),
        [&](const TVideoCacheItem& Item) {
            return Item.Type == Kind::IMAGE_ITEM && Item.ImageIdentifier == ImageIdentifier;
        },
        [&](TVideoCacheItem& Item) {
            const TGraphicsCacheItem& Image = GetSystemImage(ImageIdentifier);
            // Store images carry four bytes a pixel with their own alpha, so this upload passes
            // true and sets no transparent colour.
            GetCurrentSurface()->writePixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, Image.Width,
                                             Image.Height, Image.Data, true);
            Item.Type = Kind::IMAGE_ITEM;
            Item.ImageIdentifier = ImageIdentifier;
            // The slot is 64 x 64, but a fallback picture fills just 32 x 32 of it; the size tells
            // a drawing caller how much belongs to the image.
            Item.Width = Image.Width;
            Item.Height = Image.Height;
        });
}
PASS_ON(ImageIdentifier)

void ForgetCachedImage(const std::string& ImageIdentifier) try {
    // Both levels have to go: a remaining uploaded copy would still be a hit, and a remaining
    // decoded one would be uploaded again at the next miss.
    ForgetImageIn(Cache64.Items, Cache64.HashTable, ImageIdentifier);
    ForgetImageIn(Cache64.VideoItems, Cache64.VideoHashTable, ImageIdentifier);
}
PASS_ON(ImageIdentifier)

TGraphicsCacheItem& GetSystemSprite(int SpriteNumber) try {
    CheckSpriteNumber(SpriteNumber);
    // Sprites 5, 105 and 205 share bucket 5 and are told apart by their number.
    return GetSystemItem(
        Cache32, SpriteNumber % HASH_TABLE_SIZE,
        [&](const TGraphicsCacheItem& Item) {
            return Item.Type == Kind::SPRITE_ITEM && Item.SpriteNumber == SpriteNumber;
        },
        [&](TGraphicsCacheItem& Item) {
            ReadSprite(SpriteNumber, Item.Data);
            Item.Type = Kind::SPRITE_ITEM;
            Item.SpriteNumber = SpriteNumber;
        });
}
PASS_ON(SpriteNumber)

TGraphicsCacheItem& GetSystemPictureTile(int PictureNumber, int TileX, int TileY) try {
    CheckPictureNumber(PictureNumber);
    return GetSystemItem(
        Cache32, TileBucket(PictureNumber, TileX, TileY),
        [&](const TGraphicsCacheItem& Item) {
            return Item.Type == Kind::PICTURE_ITEM && Item.PictureNumber == PictureNumber && Item.TileX == TileX &&
                   Item.TileY == TileY;
        },
        [&](TGraphicsCacheItem& Item) {
            ReadPictureTile(PictureNumber, TileX, TileY, Item.Data, false);
            Item.Type = Kind::PICTURE_ITEM;
            Item.PictureNumber = PictureNumber;
            Item.TileX = TileX;
            Item.TileY = TileY;
        });
}
PASS_ON(PictureNumber, TileX)

TVideoCacheItem& GetVideoSprite(int SpriteNumber) try {
    CheckSpriteNumber(SpriteNumber);
    return GetVideoItem(
        Cache32, SpriteNumber % HASH_TABLE_SIZE,
        [&](const TVideoCacheItem& Item) {
            return Item.Type == Kind::SPRITE_ITEM && Item.SpriteNumber == SpriteNumber && Item.MaskNumber == 0;
        },
        [&](TVideoCacheItem& Item) {
            const TGraphicsCacheItem& Sprite = GetSystemSprite(SpriteNumber);
            SetUploadKey(SPRITE_SURFACE + Item.Surface, GetSprite(SpriteNumber).ColorKey);
            GetCurrentSurface()->writePixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE, TILE_SIZE,
                                             Sprite.Data, false);
            Item.Type = Kind::SPRITE_ITEM;
            Item.SpriteNumber = SpriteNumber;
            // The slot may have held a recoloured sprite. A mask number left over from it would
            // hide this plain sprite from its own lookup.
            Item.MaskNumber = 0;
        });
}
PASS_ON(SpriteNumber)

TVideoCacheItem& GetVideoColorizedSprite(int SpriteNumber, int MaskNumber, const TColor* Colors) try {
    CheckSpriteNumber(SpriteNumber);
    CHECK_AS(In(MaskNumber, 1, long(NumberOfSprites)), "In(MaskNumber,1,NumberOfSprites)", MaskNumber);
    return GetVideoItem(
        Cache32, (SpriteNumber + MaskNumber) % HASH_TABLE_SIZE,
        [&](const TVideoCacheItem& Item) {
            // The four colours are part of the identity, so the same sprite and mask in other
            // colours takes a slot of its own.
            return Item.Type == Kind::SPRITE_ITEM && Item.SpriteNumber == SpriteNumber &&
                   Item.MaskNumber == MaskNumber && std::equal(Colors, Colors + 4, Item.Colors);
        },
        [&](TVideoCacheItem& Item) {
            const std::uint8_t* Pixels = GetSystemSprite(SpriteNumber).Data;
            // This second lookup may evict, yet Pixels stays valid: the first one moved its item
            // to the front, and eviction takes the back of a pool of thousands.
            const std::uint8_t* Mask = GetSystemSprite(MaskNumber).Data;
            SetUploadKey(SPRITE_SURFACE + Item.Surface, GetSprite(SpriteNumber).ColorKey);
            GetCurrentSurface()->writeColorizedPixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE,
                                                      TILE_SIZE, Pixels, Mask, Colors);
            Item.Type = Kind::SPRITE_ITEM;
            Item.SpriteNumber = SpriteNumber;
            Item.MaskNumber = MaskNumber;
            std::copy(Colors, Colors + 4, Item.Colors);
        });
}
PASS_ON(SpriteNumber, MaskNumber)

TVideoCacheItem& GetVideoPictureTile(int PictureNumber, int TileX, int TileY) try {
    CheckPictureNumber(PictureNumber);
    return GetVideoItem(
        Cache32, TileBucket(PictureNumber, TileX, TileY),
        [&](const TVideoCacheItem& Item) {
            return Item.Type == Kind::PICTURE_ITEM && !Item.Colorized && Item.PictureNumber == PictureNumber &&
                   Item.TileX == TileX && Item.TileY == TileY;
        },
        [&](TVideoCacheItem& Item) {
            const TGraphicsCacheItem& Tile = GetSystemPictureTile(PictureNumber, TileX, TileY);
            SetUploadKey(SPRITE_SURFACE + Item.Surface, GetPicture(PictureNumber).ColorKey);
            GetCurrentSurface()->writePixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE, TILE_SIZE,
                                             Tile.Data, false);
            Item.Type = Kind::PICTURE_ITEM;
            Item.PictureNumber = PictureNumber;
            Item.TileX = TileX;
            Item.TileY = TileY;
            // Written even for a plain tile, since the slot may last have held a font tile and its
            // flag would make this one match as recoloured text.
            Item.Colorized = false;
            Item.Color = TColor();
        });
}
PASS_ON(PictureNumber, TileX)

TVideoCacheItem& GetVideoFontTile(int FontNumber, int TileX, int TileY, TColor Color) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber,1,NumberOfFonts)", FontNumber);
    CHECK_AS(Fonts != nullptr, "Fonts!=NULL");
    // Font numbers start at 1, the array at 0. The cache knows the tile by its picture, so fonts
    // that use the same picture share their tiles.
    const int PictureNumber = Fonts[FontNumber - 1].PictureNumber;
    // The colour is left out of the bucket but compared in the match: one letter tile in three
    // colours takes three slots, chained in one bucket.
    return GetVideoItem(
        Cache32, TileBucket(PictureNumber, TileX, TileY),
        [&](const TVideoCacheItem& Item) {
            return Item.Type == Kind::PICTURE_ITEM && Item.Colorized && Item.PictureNumber == PictureNumber &&
                   Item.TileX == TileX && Item.TileY == TileY && Item.Color == Color;
        },
        [&](TVideoCacheItem& Item) {
            // The decoded tile is the uncoloured one that GetVideoPictureTile uses as well, so
            // further text colours cost an upload but no second decoding.
            const TGraphicsCacheItem& Tile = GetSystemPictureTile(PictureNumber, TileX, TileY);
            const TColor Key = GetPicture(PictureNumber).ColorKey;
            SetUploadKey(SPRITE_SURFACE + Item.Surface, Key);
            const TColor Colors[4] = {Color, Key, TColor(), TColor()};
            GetCurrentSurface()->writeColorizedPixels(SPRITE_SURFACE + Item.Surface, Item.X, Item.Y, TILE_SIZE,
                                                      TILE_SIZE, Tile.Data, nullptr, Colors);
            Item.Type = Kind::PICTURE_ITEM;
            Item.PictureNumber = PictureNumber;
            Item.TileX = TileX;
            Item.TileY = TileY;
            Item.Colorized = true;
            Item.Color = Color;
        });
}
PASS_ON(FontNumber, TileX)

namespace {
// A user copy broken where it is loaded is set aside as the start's check does, and the installed file loaded
// instead.
void LoadDataFileOrInstalled(unsigned Type, void (*Load)(const char* FileName), PROGRAM_ERROR Broken) {
    try {
        Load(GetFilePath(Type, false));
    } catch (PROGRAM_ERROR Code) {
        // Another error, or a broken file of which no user copy could be set aside, goes on to the
        // caller. Otherwise the path is asked for anew, because the first one named the copy just
        // moved; a failure of this second load is not caught here.
        if (Code != Broken || !SetBrokenUserCopyAside(Type)) throw;
        Load(GetFilePath(Type, false));
    }
}
}  // namespace

void LoadSprites() try { LoadDataFileOrInstalled(FILE_SPRITES, LoadSpriteFile, FATAL_SPR_FILE_BROKEN); }
PASS_ON()

void InitSystemCaches() try {
    CreateSystemLevel(Cache32, CACHE32_BYTES, CACHE32_ITEM_BYTES);
    CreateSystemLevel(Cache64, CACHE64_BYTES, CACHE64_ITEM_BYTES);
}
PASS_ON()

void InitGraphics() try {
    // The fonts refer to pictures by number, so the picture file is loaded before InitFonts. The
    // sprite file is not read here; LoadSprites does that.
    LoadDataFileOrInstalled(FILE_PICTURES, LoadPictureFile, FATAL_PIC_FILE_BROKEN);
    InitSystemCaches();
    InitFonts();
}
PASS_ON()

void InitVideoCaches() try { CreateVideoLevels(); }
PASS_ON()

void ReloadVideoCaches() try { CreateVideoLevels(); }
PASS_ON()

void ResetGraphicsCaches() try {
    // Cached items are known by number alone, and the same number may mean another sprite in the
    // new file, so both levels go before it is read. If the reading fails, no old pixels are left
    // to be found.
    CreateVideoLevels();
    EmptySystemLevel(Cache32);
    EmptySystemLevel(Cache64);
    FreeSpriteFile();
    LoadSprites();
}
PASS_ON()

void ReloadPictures() try {
    CreateVideoLevels();
    EmptySystemLevel(Cache32);
    EmptySystemLevel(Cache64);
    // The fonts go before the picture file they refer to and come back once the new one is loaded.
    ExitFonts();
    FreePictureFile();
    LoadDataFileOrInstalled(FILE_PICTURES, LoadPictureFile, FATAL_PIC_FILE_BROKEN);
    InitFonts();
}
PASS_ON()

void ExitGraphics() try {
    // After this the sizes are 0 and the tables hold -1, so a late lookup ends in a failed check
    // instead of reaching freed pixels. InitGraphics can build the system levels anew.
    for (TGraphicsCache* Cache : {&Cache32, &Cache64}) {
        FreeVideoLevel(*Cache);
        FreeSystemLevel(*Cache);
    }
    ExitFonts();
    FreePictureFile();
}
PASS_ON()
