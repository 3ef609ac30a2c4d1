#include "graphics/sprite_file.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "foundation/program_error.h"
#include "graphics/font.h"
#include "tests/graphics/colours.h"
#include "tests/support/support.h"
#include "tests/world/dat_bytes.h"
#include "tools/forge/demo_types.h"
#include "world/object_types.h"

namespace {
const std::string DEMO_FOLDER = OLVEK_DATA_DIR;

// Little-endian bytes of a hand-made file.
struct TSpriteBytes {
    TSpriteBytes& byte(int Value) {
        Data.push_back(std::uint8_t(Value));
        return *this;
    }
    TSpriteBytes& word(int Value) { return byte(Value & 0xFF).byte(Value >> 8); }
    TSpriteBytes& quad(std::uint32_t Value) { return word(int(Value & 0xFFFF)).word(int(Value >> 16)); }
    TSpriteBytes& rgb(TColor Colour) { return byte(Colour.R).byte(Colour.G).byte(Colour.B); }
    void save(const std::string& Path) const {
        std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Data.data()), Data.size());
    }
    std::vector<std::uint8_t> Data;
};

constexpr TColor KEY{10, 20, 30};

TColor PixelAt(const std::vector<std::uint8_t>& Buffer, int Index, int BytesPerPixel = 3) {
    const std::uint8_t* Pixel = &Buffer[Index * BytesPerPixel];
    return TColor(Pixel[0], Pixel[1], Pixel[2]);
}

// A sprite file of three sprites: sprite 1 empty (offset 0), sprite 2 with no runs, sprite 3 with Runs.
TSpriteBytes SpriteFile(const std::vector<std::uint8_t>& Runs) {
    TSpriteBytes File;
    File.quad(0xABCD0001).quad(3).quad(0).quad(20).quad(25);
    File.rgb(KEY).word(0);
    File.rgb(KEY).word(int(Runs.size()));
    File.Data.insert(File.Data.end(), Runs.begin(), Runs.end());
    return File;
}

std::vector<std::uint8_t> Runs(std::initializer_list<std::pair<int, int>> SkipAndCount, TColor Colour) {
    TSpriteBytes Bytes;
    for (auto [Skip, Count] : SkipAndCount) {
        Bytes.word(Skip).word(Count);
        for (int Pixel = 0; Pixel < Count; ++Pixel) Bytes.rgb(Colour);
    }
    return Bytes.Data;
}

// A sprite file of Count empty sprites.
TSpriteBytes EmptySprites(std::uint32_t Count) {
    TSpriteBytes File;
    File.quad(0xABCD0002).quad(Count);
    for (std::uint32_t Sprite = 0; Sprite < Count; ++Sprite) File.quad(0);
    return File;
}

struct TTestPicture {
    int TilesX = 1;
    int TilesY = 1;
    std::vector<std::vector<std::uint8_t>> Runs;  // of the first tiles, row by row; the others have none
};

int LastFontPicture() {
    int Last = 0;
    for (const TPictureNeed& Need : GetFontPictureNeeds()) Last = std::max(Last, Need.PictureNumber);
    return Last;
}

// A picture file of Pictures, numbered from 1, then of the pictures the fonts are cut from up to the last of them,
// each as large as the fonts need: the least a picture file must hold to be loaded.
TSpriteBytes PictureFile(std::vector<TTestPicture> Pictures) {
    for (int Number = int(Pictures.size()) + 1; Number <= LastFontPicture(); ++Number) {
        TTestPicture Added;
        for (const TPictureNeed& Need : GetFontPictureNeeds())
            if (Need.PictureNumber == Number) Added = {Need.TilesX, Need.TilesY, {}};
        Pictures.push_back(Added);
    }
    std::uint32_t TilesStart = 6;
    for (const TTestPicture& Picture : Pictures) TilesStart += 5 + 4 * Picture.TilesX * Picture.TilesY;
    TSpriteBytes File, Tiles;
    File.quad(0x1234).word(int(Pictures.size()));
    for (const TTestPicture& Picture : Pictures) {
        File.byte(Picture.TilesX).byte(Picture.TilesY).rgb(KEY);
        for (std::size_t Tile = 0; Tile < std::size_t(Picture.TilesX * Picture.TilesY); ++Tile) {
            File.quad(TilesStart + std::uint32_t(Tiles.Data.size()));
            const std::vector<std::uint8_t> TileRuns =
                Tile < Picture.Runs.size() ? Picture.Runs[Tile] : std::vector<std::uint8_t>();
            Tiles.word(int(TileRuns.size()));
            Tiles.Data.insert(Tiles.Data.end(), TileRuns.begin(), TileRuns.end());
        }
    }
    File.Data.insert(File.Data.end(), Tiles.Data.begin(), Tiles.Data.end());
    return File;
}

class SpriteFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        FreeSpriteFile();
        FreePictureFile();
        FreeObjectTypes();
    }
    std::string save(const TSpriteBytes& Bytes, const char* Name) {
        const std::string Path = Folder.file(Name);
        Bytes.save(Path);
        return Path;
    }
    TTemporaryFolder Folder;
    std::vector<std::uint8_t> Buffer = std::vector<std::uint8_t>(RGBA_TILE_BYTES, 0xEE);
};

}  // namespace

TEST_F(SpriteFileTest, DecodesEmptyKeyOnlyAndRowCrossingSprites) {
    LoadSpriteFile(save(SpriteFile(Runs({{30, 4}, {5, 1}}, RED)), "three.spr").c_str());
    EXPECT_EQ(SpriteFileSignature, 0xABCD0001u);
    ASSERT_EQ(NumberOfSprites, 3u);

    Sprites[0].ColorKey = RED;
    ReadSprite(1, Buffer.data());
    EXPECT_EQ(GetSprite(1).ColorKey, TColor());
    for (int Pixel : {0, 1023}) EXPECT_EQ(PixelAt(Buffer, Pixel), TColor());

    ReadSprite(2, Buffer.data());
    EXPECT_EQ(GetSprite(2).ColorKey, KEY);
    for (int Pixel : {0, 512, 1023}) EXPECT_EQ(PixelAt(Buffer, Pixel), KEY);

    // The first run covers the last two pixels of row 0 and the first two of row 1.
    ReadSprite(3, Buffer.data());
    struct {
        int Pixel;
        TColor Expected;
    } Cases[] = {{29, KEY}, {30, RED}, {31, RED}, {32, RED}, {33, RED}, {34, KEY}, {38, KEY}, {39, RED}, {40, KEY}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Pixel);
        EXPECT_EQ(PixelAt(Buffer, Case.Pixel), Case.Expected);
    }
    EXPECT_EQ(Buffer[RGB_TILE_BYTES], 0xEE);
}

TEST_F(SpriteFileTest, RefusesRunsThatPassTheLastPixel) {
    // Enough runs to end exactly at the last pixel are fine; one pixel more would be written past the buffer.
    LoadSpriteFile(save(SpriteFile(Runs({{1000, 24}}, RED)), "full.spr").c_str());
    ReadSprite(3, Buffer.data());
    EXPECT_EQ(PixelAt(Buffer, 1023), RED);

    std::vector<std::uint8_t> Guarded(RGB_TILE_BYTES + 64, 0xEE);
    for (auto Corrupt : {Runs({{1000, 25}}, RED), Runs({{1023, 0}, {1, 1}}, RED), Runs({{0, 1024}, {0, 1}}, RED)}) {
        LoadSpriteFile(save(SpriteFile(Corrupt), "corrupt.spr").c_str());
        EXPECT_EQ(FatalCode([&] { ReadSprite(3, Guarded.data()); }), FATAL_SPR_FILE_BROKEN);
        EXPECT_EQ(Guarded[RGB_TILE_BYTES], 0xEE);
    }
}

// A record is taken in with one read where it fits and topped up from the file where it does not: a record longer
// than that read, a last run that passes the record's size (a run is always read to its end), and files that end
// inside either.
TEST_F(SpriteFileTest, DecodesRecordsOfAnyLengthAndCutOnesAreBroken) {
    // 1,024 runs of one pixel each, red and blue by turns: 7,168 bytes of run data.
    TSpriteBytes Long;
    for (int Pixel = 0; Pixel < 1024; ++Pixel) Long.word(0).word(1).rgb(Pixel % 2 == 0 ? RED : BLUE);
    TSpriteBytes PastItsSize;
    PastItsSize.word(2).word(3).rgb(RED).rgb(GREEN).rgb(BLUE);
    const auto Record = [](const TSpriteBytes& Runs, int StatedSize, std::size_t Cut) {
        TSpriteBytes File = SpriteFile({});
        File.Data.resize(File.Data.size() - 2);
        File.word(StatedSize);
        File.Data.insert(File.Data.end(), Runs.Data.begin(), Runs.Data.end() - Cut);
        return File;
    };
    const int LongSize = int(Long.Data.size());
    struct {
        const char* Name;
        TSpriteBytes File;
        std::vector<std::pair<int, TColor>> Pixels;  // none: the file is broken
    } Cases[] = {
        {"longer than one read", Record(Long, LongSize, 0), {{0, RED}, {1, BLUE}, {700, RED}, {1023, BLUE}}},
        {"last run past its size", Record(PastItsSize, 4, 0), {{1, KEY}, {2, RED}, {3, GREEN}, {4, BLUE}, {5, KEY}}},
        {"long record cut", Record(Long, LongSize, 1), {}},
        {"run past its size cut", Record(PastItsSize, 4, 1), {}},
        {"run header cut", Record(PastItsSize, 4, 12), {}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        LoadSpriteFile(save(Case.File, "record.spr").c_str());
        if (Case.Pixels.empty()) {
            EXPECT_EQ(FatalCode([&] { ReadSprite(3, Buffer.data()); }), FATAL_SPR_FILE_BROKEN);
            EXPECT_FALSE(SpriteFileIsUsable(Folder.file("record.spr").c_str()));
            continue;
        }
        ReadSprite(3, Buffer.data());
        for (auto [Pixel, Colour] : Case.Pixels) EXPECT_EQ(PixelAt(Buffer, Pixel), Colour) << Pixel;
        EXPECT_TRUE(SpriteFileIsUsable(Folder.file("record.spr").c_str()));
    }

    // A picture tile's record as long, decoded with alpha and without.
    LoadPictureFile(save(PictureFile({{1, 1, {Long.Data}}}), "long.pic").c_str());
    ReadPictureTile(1, 0, 0, Buffer.data(), true);
    for (int Pixel : {0, 1, 1022, 1023}) {
        EXPECT_EQ(PixelAt(Buffer, Pixel, 4), Pixel % 2 == 0 ? RED : BLUE) << Pixel;
        EXPECT_EQ(Buffer[4 * Pixel + 3], 255) << Pixel;
    }
    ReadPictureTile(1, 0, 0, Buffer.data(), false);
    EXPECT_EQ(PixelAt(Buffer, 1023), BLUE);
}

TEST_F(SpriteFileTest, ReportsMissingShortAndMisaddressedFiles) {
    EXPECT_EQ(FatalCode([&] { LoadSpriteFile(Folder.file("none.spr").c_str()); }), FATAL_SPR_FILE_MISSING);
    EXPECT_EQ(FatalCode([&] { LoadPictureFile(Folder.file("none.pic").c_str()); }), FATAL_PIC_FILE_MISSING);
    EXPECT_FAILS_WITH(LoadSpriteFile(nullptr), "FileName!=NULL");

    TSpriteBytes HugeCount;
    HugeCount.quad(1).quad(0xFFFFFFFF).quad(0);
    EXPECT_EQ(FatalCode([&] { LoadSpriteFile(save(HugeCount, "huge.spr").c_str()); }), FATAL_SPR_FILE_BROKEN);
    TSpriteBytes PastTheEnd;
    PastTheEnd.quad(1).quad(1).quad(5000);
    LoadSpriteFile(save(PastTheEnd, "past.spr").c_str());
    EXPECT_EQ(FatalCode([&] { ReadSprite(1, Buffer.data()); }), FATAL_SPR_FILE_BROKEN);

    TSpriteBytes Empty;
    Empty.quad(7).quad(0);
    LoadSpriteFile(save(Empty, "empty.spr").c_str());
    EXPECT_EQ(NumberOfSprites, 0u);
    EXPECT_FAILS_WITH(ReadSprite(1, Buffer.data()), "In(SpriteNumber,1,NumberOfSprites)");

    TSpriteBytes CutPicture;
    CutPicture.quad(1).word(1).byte(4).byte(4).rgb(KEY).quad(0);
    EXPECT_EQ(FatalCode([&] { LoadPictureFile(save(CutPicture, "cut.pic").c_str()); }), FATAL_PIC_FILE_BROKEN);
}

TEST_F(SpriteFileTest, DecodesPictureTilesWithAndWithoutAlpha) {
    // Picture 1 of 2 x 1 tiles; tile (1, 0) has a magenta pixel, a pixel of the key colour and a red one.
    TSpriteBytes TileRuns;
    TileRuns.word(5).word(3).rgb(MAGENTA).rgb(KEY).rgb(RED);
    LoadPictureFile(save(PictureFile({{2, 1, {{}, TileRuns.Data}}}), "one.pic").c_str());
    EXPECT_EQ(PictureFileSignature, 0x1234u);
    ASSERT_EQ(NumberOfPictures, LastFontPicture());
    EXPECT_EQ(GetPicture(1).TilesX, 2);
    EXPECT_EQ(GetPicture(1).ColorKey, KEY);

    ReadPictureTile(1, 1, 0, Buffer.data(), true);
    struct {
        int Pixel;
        TColor Colour;
        int Alpha;
    } Cases[] = {{4, KEY, 0}, {5, MAGENTA, 0}, {6, KEY, 255}, {7, RED, 255}, {8, KEY, 0}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Pixel);
        EXPECT_EQ(PixelAt(Buffer, Case.Pixel, 4), Case.Colour);
        EXPECT_EQ(Buffer[4 * Case.Pixel + 3], Case.Alpha);
    }
    ReadPictureTile(1, 1, 0, Buffer.data(), false);
    EXPECT_EQ(PixelAt(Buffer, 7), RED);
    ReadPictureTile(1, 0, 0, Buffer.data(), false);
    EXPECT_EQ(PixelAt(Buffer, 7), KEY);

    EXPECT_FAILS_WITH(ReadPictureTile(NumberOfPictures + 1, 0, 0, Buffer.data(), false),
                      "In(PictureNumber,1,NumberOfPictures)");
    EXPECT_FAILS_WITH(ReadPictureTile(1, 0, 0, nullptr, false), "Buffer!=NULL");
    for (const std::pair<int, int>& Tile : {std::pair{2, 0}, {0, 1}, {-1, 0}}) {
        SCOPED_TRACE(Tile.first * 10 + Tile.second);
        EXPECT_EQ(FatalCode([&] { ReadPictureTile(1, Tile.first, Tile.second, Buffer.data(), false); }),
                  FATAL_PIC_FILE_BROKEN);
    }
}

TEST_F(SpriteFileTest, LoadsTheForgedFiles) {
    LoadSpriteFile((DEMO_FOLDER + "/Olvek.spr").c_str());
    LoadPictureFile((DEMO_FOLDER + "/Olvek.pic").c_str());
    EXPECT_EQ(SpriteFileSignature, DEMO_SPR_SIGNATURE);
    EXPECT_EQ(PictureFileSignature, DEMO_PIC_SIGNATURE);
    // Every item type of the demo world has a picture in each of its sprites.
    LoadObjectTypes((DEMO_FOLDER + "/Olvek.dat").c_str());
    for (int Type = DEMO_GRASS; Type <= DEMO_MAX_ITEM_TYPE; ++Type)
        for (const auto& [ID, Group] : GetObjectTypeEntry(Type).FrameGroups)
            for (std::uint32_t Sprite : Group.Sprites) {
                if (Sprite == 0) continue;  // the types between the groups
                ASSERT_LE(Sprite, NumberOfSprites) << Type;
                EXPECT_NE(GetSprite(int(Sprite)).Offset, 0u) << Type;
            }
    FreeObjectTypes();
    for (std::uint32_t Sprite = 1; Sprite <= NumberOfSprites; ++Sprite) ReadSprite(int(Sprite), Buffer.data());

    // The font pictures hold seven rows of 32 glyph cells.
    ASSERT_EQ(NumberOfPictures, 9);
    struct {
        int Picture, TilesX, TilesY;
    } Fonts[] = {{4, 8, 4}, {6, 16, 4}, {7, 8, 2}, {9, 8, 4}};
    for (auto& Font : Fonts) {
        SCOPED_TRACE(Font.Picture);
        EXPECT_EQ(GetPicture(Font.Picture).TilesX, Font.TilesX);
        EXPECT_EQ(GetPicture(Font.Picture).TilesY, Font.TilesY);
    }
    for (int Picture = 1; Picture <= NumberOfPictures; ++Picture)
        for (int TileY = 0; TileY < GetPicture(Picture).TilesY; ++TileY)
            for (int TileX = 0; TileX < GetPicture(Picture).TilesX; ++TileX)
                ReadPictureTile(Picture, TileX, TileY, Buffer.data(), true);
}

// A received file is checked as a whole before it may replace the one in use: a fault found only when a sprite or
// tile is first drawn would stop the program at every start.
TEST_F(SpriteFileTest, CheckingAFileDecodesEverythingAndNeedsTheFontPictures) {
    const std::string DemoPictures = DEMO_FOLDER + "/Olvek.pic";
    LoadPictureFile(DemoPictures.c_str());
    EXPECT_TRUE(SpriteFileIsUsable((DEMO_FOLDER + "/Olvek.spr").c_str()));
    EXPECT_TRUE(PictureFileIsUsable(DemoPictures.c_str()));

    std::ifstream Demo(DemoPictures, std::ios::binary);
    TSpriteBytes Broken;
    Broken.Data.assign(std::istreambuf_iterator<char>(Demo), {});
    // The first run of the first tile of the first font's picture (4) grows to 1025 pixels.
    std::size_t Header = 6;
    for (int Picture = 1; Picture < 4; ++Picture) Header += 5 + 4u * Broken.Data[Header] * Broken.Data[Header + 1];
    const std::size_t Tile = Broken.Data[Header + 5] | Broken.Data[Header + 6] << 8 | Broken.Data[Header + 7] << 16 |
                             std::size_t(Broken.Data[Header + 8]) << 24;
    Broken.Data[Tile + 4] = 1025 & 0xFF;
    Broken.Data[Tile + 5] = 1025 >> 8;

    TSpriteBytes WithoutFonts;
    WithoutFonts.quad(0x1234).word(1).byte(1).byte(1).rgb(KEY).quad(15).word(0);
    struct {
        const char* Name;
        bool Sprites;
        TSpriteBytes File;
    } Refused[] = {
        {"sprite run past the last pixel", true, SpriteFile(Runs({{1000, 25}}, RED))},
        {"sprite run data cut", true,
         [] {
             TSpriteBytes File = SpriteFile(Runs({{0, 4}}, RED));
             File.Data.resize(File.Data.size() - 1);
             return File;
         }()},
        {"font tile run of 1025", false, Broken},
        {"no font pictures", false, WithoutFonts},
    };
    for (auto& Case : Refused) {
        SCOPED_TRACE(Case.Name);
        const std::string Path = save(Case.File, "received");
        EXPECT_FALSE(Case.Sprites ? SpriteFileIsUsable(Path.c_str()) : PictureFileIsUsable(Path.c_str()));
    }
    EXPECT_FALSE(SpriteFileIsUsable(Folder.file("missing.spr").c_str()));
    // The file in use stays as it was.
    EXPECT_EQ(NumberOfPictures, 9);
    EXPECT_EQ(PictureFileSignature, DEMO_PIC_SIGNATURE);
}

// Drawing takes its sprite numbers from the object types: a sprite file short of the highest of them is broken when
// it is loaded, as the start and the world entry load it, rather than at the first drawing of that sprite; and a
// received one is refused.
TEST_F(SpriteFileTest, ASpriteFileShortOfTheObjectTypesSpritesIsBroken) {
    // Without types to hold it against, any count loads.
    LoadSpriteFile(save(EmptySprites(1), "one.spr").c_str());
    const std::string Types = Folder.file("types.dat");
    TDatBytes().header(100).plain(12).plainOutfit().plain().plainMissile().save(Types);
    LoadObjectTypes(Types.c_str());
    ASSERT_EQ(GetHighestSpriteID(), 12u);
    EXPECT_FALSE(SpriteFileHoldsObjectTypeSprites());

    for (std::uint32_t Count : {0u, 11u, 12u, 13u}) {
        SCOPED_TRACE(Count);
        const std::string Path = save(EmptySprites(Count), "sprites.spr");
        const bool Enough = Count >= 12;
        EXPECT_EQ(SpriteFileIsUsable(Path.c_str()), Enough);
        EXPECT_EQ(FatalCode([&] { LoadSpriteFile(Path.c_str()); }), Enough ? 0 : FATAL_SPR_FILE_BROKEN);
        if (Enough) {
            EXPECT_EQ(NumberOfSprites, Count);
        }
        EXPECT_EQ(SpriteFileHoldsObjectTypeSprites(), Enough);
    }
    EXPECT_STREQ(GetProgramErrorHint(FATAL_SPR_FILE_BROKEN), "Please re-install the program.");
}

// The fonts are cut from their pictures at every start: a picture file without them, or with one too small, is as
// broken as an unreadable one when it is loaded, and a received one is refused.
TEST_F(SpriteFileTest, APictureFileWithoutTheFontPicturesIsBroken) {
    const TPictureNeed Font = GetFontPictureNeeds().front();
    std::vector<TTestPicture> SmallFont(Font.PictureNumber);
    SmallFont.back() = {Font.TilesX, Font.TilesY - 1, {}};
    TSpriteBytes LastMissing = PictureFile({});
    LastMissing.Data[4] = std::uint8_t(LastFontPicture() - 1);
    TSpriteBytes NoPictures;
    NoPictures.quad(0x1234).word(0);
    TSpriteBytes OnePicture;
    OnePicture.quad(0x1234).word(1).byte(1).byte(1).rgb(KEY).quad(15).word(0);
    struct {
        const char* Name;
        TSpriteBytes File;
    } Refused[] = {
        {"no pictures", NoPictures},
        {"one picture", OnePicture},
        {"a font picture one row short", PictureFile(SmallFont)},
        {"the last font picture missing", LastMissing},
    };
    for (auto& Case : Refused) {
        SCOPED_TRACE(Case.Name);
        const std::string Path = save(Case.File, "pictures.pic");
        EXPECT_FALSE(PictureFileIsUsable(Path.c_str()));
        EXPECT_EQ(FatalCode([&] { LoadPictureFile(Path.c_str()); }), FATAL_PIC_FILE_BROKEN);
    }
    EXPECT_STREQ(GetProgramErrorHint(FATAL_PIC_FILE_BROKEN), "Please re-install the program.");

    const std::string Least = save(PictureFile({}), "least.pic");
    EXPECT_TRUE(PictureFileIsUsable(Least.c_str()));
    LoadPictureFile(Least.c_str());
    EXPECT_EQ(NumberOfPictures, LastFontPicture());
}
