/*
 * Drives the automap's block cache and its block files against real files in a temporary folder. A
 * block is fetched by its number, filled by marks, by direct writes or by recording fields of the
 * map window, and written when it is saved or, if changed, when it loses its cache slot. InitMap
 * empties the cache, so the next fetch has to read the file. Block files built by hand supply the
 * damaged and unusual input. The recorded notices, the bytes on disk and the Changed flag show how
 * a load or a save went.
 */
#include "world/automap.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/world/automap_fixture.h"

namespace {
// Two layers of 65536 bytes, colours first and then speeds, make 131072. The mark count and the
// marks follow them.
constexpr int FILE_LAYERS_SIZE = 2 * AUTOMAP_BLOCK_FIELDS;

// Reads in binary mode so that sizes and bytes compare exactly. A missing file gives an empty
// vector, not a failure.
std::vector<std::uint8_t> ReadFile(const std::string& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(Stream), {});
}

void WriteFile(const std::string& Path, const std::vector<std::uint8_t>& Bytes) {
    std::ofstream(Path, std::ios::binary)
        .write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

// Appends four bytes, low byte first, as the block file stores its numbers: 300 becomes 0x2C, 1,
// 0, 0.
void AppendQuad(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8) Bytes.push_back(static_cast<std::uint8_t>(Value >> Shift));
}

// A block file with every colour 7 and every speed 100, followed by the given bytes.
std::vector<std::uint8_t> BlockFile(const std::vector<std::uint8_t>& Tail) {
    std::vector<std::uint8_t> Bytes(AUTOMAP_BLOCK_FIELDS, 7);
    // resize fills only the bytes it adds, so the first 65536 stay 7 and the second layer becomes
    // 100.
    Bytes.resize(FILE_LAYERS_SIZE, 100);
    Bytes.insert(Bytes.end(), Tail.begin(), Tail.end());
    return Bytes;
}

// Tests for the state of a block never seen. The unknown speed is 250 and not 0, so a block that
// was merely zeroed does not count as empty.
bool IsEmptyBlock(const TAutomapBlock& Block) {
    for (int i = 0; i < AUTOMAP_BLOCK_FIELDS; ++i)
        if (Block.Colors[i] != 0 || Block.Waypoints[i] != AUTOMAP_SPEED_UNKNOWN) return false;
    return Block.NumberOfMarks == 0;
}
}  // namespace

TEST_F(TAutomapTest, BlockRoundTripsThroughItsFileWithMarks) {
    TAutomapBlock& Block = GetAutomapBlock(3, 4, 7);
    Block.Colors[5 * 256 + 9] = 86;
    Block.Waypoints[5 * 256 + 9] = 120;
    // The direct writes above set no flag. Adding the mark is what makes the block count as
    // changed, so that SaveAutomap writes the layers too.
    AddAutomapMark(3 * 256 + 5, 4 * 256 + 9, 7, "Tower", 4);
    SaveAutomap();
    const std::string Path = GetAutomapFileName(3, 4, 7);
    EXPECT_EQ(ReadFile(Path).size(), 131095u);  // layers, count, one mark of x, y, type and a text of 5
    EXPECT_FALSE(Block.Changed);

    InitMap();  // forgets the cache, so the next access reads the file
    TAutomapBlock& Loaded = GetAutomapBlock(3, 4, 7);
    EXPECT_EQ(Loaded.Colors[5 * 256 + 9], 86);
    EXPECT_EQ(GetAutomapFieldColor(3 * 256 + 5, 4 * 256 + 9, 7), TColor::fromIndex(86));
    EXPECT_EQ(GetAutomapFieldSpeed(3 * 256 + 5, 4 * 256 + 9, 7), 120);
    EXPECT_EQ(GetAutomapFieldSpeed(3 * 256 + 5, 4 * 256 + 10, 7), AUTOMAP_SPEED_UNKNOWN);
    ASSERT_EQ(Loaded.NumberOfMarks, 1);
    EXPECT_EQ(Loaded.Marks.at(0).x, 3 * 256 + 5);
    EXPECT_EQ(Loaded.Marks.at(0).y, 4 * 256 + 9);
    EXPECT_EQ(Loaded.Marks.at(0).Type, 4);
    EXPECT_STREQ(Loaded.Marks.at(0).Text, "Tower");
    EXPECT_FALSE(Loaded.Changed);

    // A deleted mark stays in memory until the next load, but the file no longer holds it.
    DeleteAutomapMark(3 * 256 + 5, 4 * 256 + 9, 7);
    // Without a live mark the file is the layers and a count of four bytes: 131072 + 4.
    SaveAutomap();
    EXPECT_EQ(ReadFile(Path).size(), 131076u);
    EXPECT_EQ(Loaded.NumberOfMarks, 1);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(TAutomapTest, DamagedFilesAreReportedAndGiveAnEmptyBlock) {
    std::vector<std::uint8_t> CountTooLarge, CountNegative, CountHuge, TextCut;
    AppendQuad(CountTooLarge, 2);
    for (std::uint32_t Value : {1000u, 1000u, 1u}) AppendQuad(CountTooLarge, Value);
    // The count says 2, but the bytes hold a single mark, whose text follows a length of two
    // bytes.
    CountTooLarge.insert(CountTooLarge.end(), {2, 0, 'h', 'i'});
    AppendQuad(CountNegative, 0x80000000u);
    AppendQuad(CountHuge, 0x7FFFFFFFu);
    AppendQuad(TextCut, 1);
    for (std::uint32_t Value : {1000u, 1000u, 1u}) AppendQuad(TextCut, Value);
    // The length promises nine characters and one follows.
    TextCut.insert(TextCut.end(), {9, 0, 'a'});
    std::vector<std::uint8_t> OneByteShort = BlockFile({});
    OneByteShort.pop_back();
    const struct {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
    } Cases[] = {
        {"one byte short", OneByteShort},
        {"more marks counted than present", BlockFile(CountTooLarge)},
        {"count with the top bit set", BlockFile(CountNegative)},
        {"count far beyond the file", BlockFile(CountHuge)},
        {"text cut", BlockFile(TextCut)},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The cache still holds this block from the case before; without emptying it the new file
        // would not be read.
        InitMap();
        ClearRecordedHooks();
        const std::string Path = GetAutomapFileName(1, 2, 7);
        WriteFile(Path, Case.Bytes);
        const TAutomapBlock& Block = GetAutomapBlock(1, 2, 7);
        EXPECT_TRUE(IsEmptyBlock(Block));
        EXPECT_FALSE(Block.Changed);
        EXPECT_EQ(Notices(), std::vector<std::string>{"Map file '" + Path + "' was corrupted!"});
        EXPECT_EQ(ReadFile(Path), Case.Bytes);  // left for a later save to replace
        // New marks go to the first slot: a count read from the file never leaves the array below it.
        AddAutomapMark(300, 600, 7, "new", 1);
        EXPECT_EQ(GetAutomapBlock(1, 2, 7).NumberOfMarks, 1);
    }
}

TEST_F(TAutomapTest, FileWithoutMarksAndMissingFileLoadQuietly) {
    // This file ends right after the layers, without even a count, and loads as a block with no
    // marks. One byte less is damage, as the test above shows.
    WriteFile(GetAutomapFileName(1, 2, 7), BlockFile({}));
    const TAutomapBlock& Block = GetAutomapBlock(1, 2, 7);
    EXPECT_EQ(Block.Colors[0], 7);
    EXPECT_EQ(Block.Waypoints[AUTOMAP_BLOCK_FIELDS - 1], 100);
    EXPECT_EQ(Block.NumberOfMarks, 0);
    EXPECT_TRUE(IsEmptyBlock(GetAutomapBlock(2, 2, 7)));
    EXPECT_TRUE(Notices().empty());
}

TEST_F(TAutomapTest, MarksAreCutTypedAndDeletedByField) {
    const std::string Long(150, 'a');
    EXPECT_EQ(std::strlen(AddAutomapMark(300, 300, 7, Long.c_str(), 3).Text), 99u);
    // Types 20 and -1 lie outside the range of mark types and become the default 9.
    EXPECT_EQ(AddAutomapMark(300, 300, 7, "second", 20).Type, 9);
    EXPECT_EQ(AddAutomapMark(301, 300, 7, "other", -1).Type, 9);
    EXPECT_FAILS_WITH(AddAutomapMark(0, 300, 7, "x", 1), "Coordinate.x>0");
    EXPECT_FAILS_WITH(AddAutomapMark(300, 0, 7, "x", 1), "Coordinate.y>0");
    EXPECT_FAILS_WITH(AddAutomapMark(300, 300, 7, nullptr, 1), "Text!=NULL");

    // Deletes by field and not by slot, so both marks at (300, 300) go and the one at (301, 300)
    // stays.
    DeleteAutomapMark(300, 300, 7);
    TDynamicArray<TAutomapMark> Marks(0, 0, 10);
    // Starts at a value no count can have, so the 3 below must come from the call.
    int Count = -1;
    GetAutomapMarks(1, 1, 7, Marks, Count);
    ASSERT_EQ(Count, 3);  // deleted slots are handed out too
    // A deleted slot reads x = 0. No live mark can be taken for one, since adding a mark demands
    // an x above 0.
    EXPECT_EQ(Marks.at(0).x, 0);
    EXPECT_EQ(Marks.at(1).x, 0);
    EXPECT_EQ(Marks.at(2).x, 301);

    SaveAutomap();
    InitMap();
    TAutomapBlock& Loaded = GetAutomapBlock(1, 1, 7);
    // The file leaves deleted marks out, so the third mark comes back in slot 0.
    ASSERT_EQ(Loaded.NumberOfMarks, 1);
    EXPECT_EQ(Loaded.Marks.at(0).x, 301);

    std::string LongLoaded(150, 'b');
    std::vector<std::uint8_t> Tail;
    AppendQuad(Tail, 1);
    for (std::uint32_t Value : {300u, 300u, 2u}) AppendQuad(Tail, Value);
    // The length 150 as two bytes, low byte first. The loader has to cut the text to 99 characters
    // as AddAutomapMark does, or it would overrun what a mark holds.
    Tail.insert(Tail.end(), {150, 0});
    Tail.insert(Tail.end(), LongLoaded.begin(), LongLoaded.end());
    WriteFile(GetAutomapFileName(1, 1, 6), BlockFile(Tail));
    EXPECT_EQ(std::strlen(GetAutomapBlock(1, 1, 6).Marks.at(0).Text), 99u);
}

TEST_F(TAutomapTest, QueriesOutsideTheWorldAnswerWithoutABlock) {
    // In C++ -1 / 256 is 0, so dividing without a check on the sign would answer from block 0.
    EXPECT_EQ(GetAutomapFieldColor(-1, 5, 7), TColor(0, 0, 0));
    EXPECT_TRUE(IsAutomapFieldBlocked(5, -1, 7));
    EXPECT_EQ(GetAutomapFieldSpeed(-1, -1, 7), 1);
    TDynamicArray<TAutomapMark> Marks(0, 0, 10);
    int Count = 42;
    GetAutomapMarks(-1, 0, 7, Marks, Count);
    // The call leaves Count alone for a block outside the world, so a caller has to set it
    // beforehand.
    EXPECT_EQ(Count, 42);
    // A bx of -1 marks an unused slot: none of the queries above loaded a block.
    for (int Slot = 0; Slot < AUTOMAP_BLOCKS; ++Slot) EXPECT_EQ(AutomapBlocks.at(Slot).bx, -1);

    // A floor outside 0 to 15 is a caller's error and fails, unlike an x or y outside the world,
    // which gets an answer.
    EXPECT_FAILS_WITH(GetAutomapFieldSpeed(5, 5, 16), "In(z,0,15)");
    EXPECT_FAILS_WITH(GetAutomapMarks(0, 0, -1, Marks, Count), "In(z,0,15)");
    EXPECT_FAILS_WITH(GetAutomapBlock(-1, 0, 0), "bx>=0");
}

TEST_F(TAutomapTest, CacheWritesBackTheLeastRecentlyUsedChangedBlock) {
    // Fills the ten slots. Block 0 is now the least recently used and would be the next to go.
    for (int bx = 0; bx < AUTOMAP_BLOCKS; ++bx) GetAutomapBlock(bx, 0, 7);
    AddAutomapMark(1, 1, 7, "first", 1);  // block 0: changed, and now the most recently used
    GetAutomapBlock(1, 0, 7);
    // After the fetch of block 1 the order is 1, 0, 9, 8 and so on down to 2, newest first, so
    // block 2 sits at the tail.
    AddAutomapMark(1, 1, 6, "elsewhere", 1);  // an eleventh block: takes the slot of block 2, unchanged
    EXPECT_FALSE(std::filesystem::exists(GetAutomapFileName(0, 0, 7)));
    // These seven fetches take the slots of blocks 3 to 9, which are unchanged and leave no file.
    for (int bx = 3; bx < AUTOMAP_BLOCKS; ++bx) GetAutomapBlock(bx, 5, 7);  // pushes block 0 to the tail
    EXPECT_FALSE(std::filesystem::exists(GetAutomapFileName(0, 0, 7)));
    GetAutomapBlock(0, 9, 7);  // evicts block 0, which is written back
    EXPECT_TRUE(std::filesystem::exists(GetAutomapFileName(0, 0, 7)));
    EXPECT_FALSE(std::filesystem::exists(GetAutomapFileName(2, 0, 7)));
    EXPECT_EQ(AutomapBlocks.at(AutomapCacheHead).by, 9);
    // Fetched again, block 0 comes from the file its eviction wrote, with the mark in it.
    EXPECT_EQ(GetAutomapBlock(0, 0, 7).NumberOfMarks, 1);
}

TEST_F(TAutomapTest, FailedSaveKeepsTheBlockChangedAndTheOldFile) {
    AddAutomapMark(10, 10, 7, "old", 1);
    SaveAutomap();
    const std::string Path = GetAutomapFileName(0, 0, 7);
    const std::vector<std::uint8_t> OldFile = ReadFile(Path);
    AddAutomapMark(11, 11, 7, "new", 1);

    // A save writes to the .tmp name first. A directory of that name cannot be opened as a file,
    // so the save fails before it touches the old file.
    std::filesystem::create_directory(Path + ".tmp");  // the new content cannot be written
    SaveAutomap();
    EXPECT_EQ(Notices(), std::vector<std::string>{"Could not save file '" + Path + "'!"});
    EXPECT_TRUE(GetAutomapBlock(0, 0, 7).Changed);
    EXPECT_EQ(ReadFile(Path), OldFile);

    // The block is still held when other blocks come and go, so its changes are not lost.
    for (int bx = 1; bx <= AUTOMAP_BLOCKS; ++bx) GetAutomapBlock(bx, 0, 7);
    EXPECT_TRUE(AutomapBlocks.at(AutomapCacheTail).Changed);
    EXPECT_EQ(AutomapBlocks.at(AutomapCacheTail).bx, 0);

    std::filesystem::remove(Path + ".tmp");
    SaveAutomap();
    EXPECT_FALSE(GetAutomapBlock(0, 0, 7).Changed);
    // Each mark takes 12 bytes for x, y and type, 2 for the length and 3 for its text.
    EXPECT_EQ(ReadFile(Path).size(), 131076u + 2 * (12 + 2 + 3));
}

TEST_F(TAutomapTest, WriteErrorIsReportedAndRetried) {
    // The mark comes first, so the block is in the cache before a directory takes the name of its
    // file.
    AddAutomapMark(10, 10, 7, "mark", 1);
    const std::string Path = GetAutomapFileName(0, 0, 7);
    std::filesystem::create_directory(Path);  // the finished file cannot take the block file's name
    ExitAutomap();
    EXPECT_EQ(Notices(), std::vector<std::string>{"Error while saving file '" + Path + "'!"});
    EXPECT_TRUE(GetAutomapBlock(0, 0, 7).Changed);
    // The temporary file was written in full here, and only taking the final name failed; it must
    // not be left behind.
    EXPECT_FALSE(std::filesystem::exists(Path + ".tmp"));
    std::filesystem::remove(Path);
    ExitAutomap();
    EXPECT_EQ(ReadFile(Path).size(), 131076u + 12 + 2 + 4);
}

TEST_F(TAutomapTest, SeenFieldsAreRecorded) {
    BuildPlayerFloor();
    AppendMapObject(2, 3, 0, TObject(WALL_TILE));
    AppendMapObject(4, 4, 0, TObject(BARREL_TILE));
    ChangeMapObject(5, 5, 0, 0, TObject(MUD_TILE));
    ClearMapField(6, 6, 0, false);
    // BuildPlayerFloor recorded the plain floor already. The changes above reach the automap only
    // through this second pass, which has to overwrite the old values.
    RecordFloor();
    // The wall's own colour replaces that of the ground. The barrel has none, so 30 stays, and its
    // flag to be avoided does not alter the recorded speed.
    const struct {
        int rx, ry;
        TColor Colour;
        int Speed;
    } Cases[] = {
        {1, 1, TColor::fromIndex(FLOOR_COLOUR), 100},
        {2, 3, TColor::fromIndex(WALL_COLOUR), AUTOMAP_SPEED_BLOCKED},
        {4, 4, TColor::fromIndex(FLOOR_COLOUR), 100},
        {5, 5, TColor(0, 0, 0), AUTOMAP_SPEED_UNKNOWN},  // a ground of speed 300 is held as 250
        {6, 6, TColor(0, 0, 0), AUTOMAP_SPEED_BLOCKED},  // nothing on it
        {MAP_CENTER_RX, MAP_CENTER_RY, TColor::fromIndex(FLOOR_COLOUR), AUTOMAP_SPEED_BLOCKED},  // the player
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.rx) + "," + std::to_string(Case.ry));
        // The window's centre is field (8, 6), so window field (1, 1) is x = 993, y = 995.
        const int x = CENTER_X - MAP_CENTER_RX + Case.rx, y = CENTER_Y - MAP_CENTER_RY + Case.ry;
        EXPECT_EQ(GetAutomapFieldColor(x, y, CENTER_Z), Case.Colour);
        EXPECT_EQ(GetAutomapFieldSpeed(x, y, CENTER_Z), Case.Speed);
    }
    EXPECT_TRUE(AutomapChanged);
    EXPECT_TRUE(GetAutomapBlock(CENTER_X / 256, CENTER_Y / 256, CENTER_Z).Changed);
}

TEST_F(TAutomapTest, FieldsOutsideTheWorldAreNotRecorded) {
    // Gives row 0 something to record, so that an untouched cache proves the fields were refused
    // and not just empty.
    for (int rx = 0; rx < MAPSIZE_X; ++rx) AppendMapObject(rx, 0, 0, TObject(FLOOR_TILE));
    MapCenterX = 3;  // the window's first five columns lie west of x = 0
    // With the centre at x = 3, columns 0 to 4 stand for x = -5 to -1.
    for (int rx = 0; rx < MAP_CENTER_RX - 3; ++rx) UpdateAutomap(rx, 0);
    MapCenterX = CENTER_X, MapCenterZ = 16;  // below the deepest floor
    for (int rx = 0; rx < MAPSIZE_X; ++rx) UpdateAutomap(rx, 0);
    for (int Slot = 0; Slot < AUTOMAP_BLOCKS; ++Slot) EXPECT_EQ(AutomapBlocks.at(Slot).bx, -1);

    MapCenterX = 3, MapCenterZ = 7;
    UpdateAutomap(MAP_CENTER_RX - 3, 0);  // x = 0 lies inside
    EXPECT_EQ(GetAutomapFieldColor(0, CENTER_Y - MAP_CENTER_RY, 7), TColor::fromIndex(FLOOR_COLOUR));
    // Column 18 is one past the window. The message works out its field all the same: x = 3 - 8 +
    // 18 = 13 and y = 1000 - 6 = 994.
    EXPECT_THAT(FailureMessage([] { UpdateAutomap(MAPSIZE_X, 0); }),
                ::testing::HasSubstr("exception occurred (rx: 18 ry: 0 x: 13 y: 994 z: 7)"));
}

// The panel draws a mark's icon by its type; a type no icon has, read from a damaged or foreign file, takes the
// default icon as a new mark's would.
TEST_F(TAutomapTest, MarkTypesOutsideTheIconsLoadAsTheDefault) {
    std::vector<std::uint8_t> Marks;
    AppendQuad(Marks, 3);
    // 0xFFFFFFFF is -1 as a signed number, and 19 is the last type that is kept. Since the layout
    // of the file is intact, no notice is given.
    for (const std::uint32_t Type : {25u, 0xFFFFFFFFu, 19u}) {
        AppendQuad(Marks, 300);
        AppendQuad(Marks, 600);
        AppendQuad(Marks, Type);
        Marks.insert(Marks.end(), {1, 0, 'm'});
    }
    WriteFile(GetAutomapFileName(1, 2, 7), BlockFile(Marks));
    TAutomapBlock& Block = GetAutomapBlock(1, 2, 7);
    ASSERT_EQ(Block.NumberOfMarks, 3);
    EXPECT_EQ(Block.Marks.at(0).Type, 9);
    EXPECT_EQ(Block.Marks.at(1).Type, 9);
    EXPECT_EQ(Block.Marks.at(2).Type, 19);
    EXPECT_TRUE(Notices().empty());
}
