/*
 * Keeps what the player has seen of the world in ten memory slots, each for one block of 256 x 256
 * fields, and swaps blocks with their files on demand. A query turns a field into a block and an
 * index inside it, and GetAutomapBlock finds the block in the recently-used list or loads it over
 * an old one. Writers set the block's Changed flag, which decides whether SaveAutomapBlock writes
 * it, and AutomapChanged for the panel. InitMap has to run before the first lookup, because it
 * links the slots into the list that lookups walk.
 */
#include "world/automap.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

#include "foundation/binary_file.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/map_queries.h"
#include "world/world_hooks.h"

TRangeArray<TAutomapBlock> AutomapBlocks(0, AUTOMAP_BLOCKS - 1);
int AutomapCacheHead = 0;
int AutomapCacheTail = AUTOMAP_BLOCKS - 1;
bool AutomapChanged = false;
std::int64_t AutomapBlinkDeadline = 0;

namespace {
// The file name holds three digits for each block number and two for the floor.
constexpr int MAX_FILE_BLOCK_NUMBER = 999;
constexpr int MAX_FILE_FLOOR_NUMBER = 99;
constexpr int MAX_FLOOR = 15;
constexpr int DEFAULT_MARK_TYPE = 9;
constexpr int FILE_MESSAGE_LENGTH = 256;
// x, y and type as four bytes each and the text's two length bytes: the least room a mark takes in a file.
constexpr long long FILE_MARK_MINIMUM_SIZE = 14;
// The colours, the speeds, the count and a mark with the longest text on every field: no block file of ours is
// longer, and a longer one is not read.
constexpr long long MAX_BLOCK_FILE_BYTES =
    2LL * AUTOMAP_BLOCK_FIELDS + 4 + AUTOMAP_BLOCK_FIELDS * (FILE_MARK_MINIMUM_SIZE + AUTOMAP_MARK_TEXT_LENGTH);

// For x = 300 and y = 5 this gives 44 * 256 + 5 = 11269. Negative coordinates would give a
// negative remainder and so an index before the array.
int BlockIndex(int x, int y) { return x % AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE + y % AUTOMAP_BLOCK_SIZE; }

bool HoldsBlock(const TAutomapBlock& Block, int bx, int by, int bz) {
    return Block.bx == bx && Block.by == by && Block.bz == bz;
}

void ReportFileProblem(const char* Message) try {
    CHECK(WorldHooks().ShowNotice != nullptr);
    WorldHooks().ShowNotice(Message);
}
PASS_ON()

void ResetSlot(TAutomapBlock& Block, int bx, int by, int bz) {
    Block.bx = bx;
    Block.by = by;
    Block.bz = bz;
    std::memset(Block.Colors, 0, sizeof Block.Colors);
    std::memset(Block.Waypoints, AUTOMAP_SPEED_UNKNOWN, sizeof Block.Waypoints);
    Block.Changed = false;
    for (int i = Block.Marks.low(); i <= Block.Marks.high(); ++i) Block.Marks.at(i) = TAutomapMark();
    Block.NumberOfMarks = 0;
}

// Reads colours, speeds, a mark count and the marks, the order in which WriteBlockFile puts them.
// A throw halfway leaves the block partly filled; LoadAutomapBlock catches it and empties the slot
// again.
void ReadBlockFile(TAutomapBlock& Block, const std::string& FileName) {
    TReadBinaryFile File;
    File.open(FileName, MAX_BLOCK_FILE_BYTES);
    File.readBytes(Block.Colors, AUTOMAP_BLOCK_FIELDS);
    File.readBytes(Block.Waypoints, AUTOMAP_BLOCK_FIELDS);
    // A file that ends after the speeds is valid and has no marks; ResetSlot has already set their
    // number to 0.
    if (File.eof()) return;
    const std::uint32_t Count = File.readQuad();
    // A count the rest of the file cannot hold is damage, not a promise: it must neither grow the mark array
    // nor, read as a signed number, place marks below the first slot.
    const long long Room = (File.size() - File.tell()) / FILE_MARK_MINIMUM_SIZE;
    // With 30 bytes left, Room is 30 / 14 = 2, so a count of 3 is refused before a mark is read.
    if (static_cast<long long>(Count) > Room) THROW_ERROR("impossible number of marks", FileName, Count);
    for (int i = 0; i < static_cast<int>(Count); ++i) {
        TAutomapMark Mark;
        Mark.x = static_cast<int>(File.readQuad());
        Mark.y = static_cast<int>(File.readQuad());
        Mark.Type = static_cast<int>(File.readQuad());
        // A damaged file must not name an icon the automap has not: a wild type reads as AddAutomapMark's default.
        if (!In(Mark.Type, 0, AUTOMAP_MARK_TYPES - 1)) Mark.Type = DEFAULT_MARK_TYPE;
        CopyBounded(Mark.Text, File.readString().c_str(), AUTOMAP_MARK_TEXT_LENGTH);
        Block.Marks.at(i) = Mark;
    }
    Block.NumberOfMarks = static_cast<int>(Count);
}

void WriteBlockFile(TAutomapBlock& Block, TWriteBinaryFile& File) {
    File.writeBytes(Block.Colors, AUTOMAP_BLOCK_FIELDS);
    File.writeBytes(Block.Waypoints, AUTOMAP_BLOCK_FIELDS);
    // The count comes before the marks in the file, so the live ones are counted in a pass of
    // their own. Both passes must skip the same deleted marks, or the reader would expect a wrong
    // number.
    std::uint32_t Count = 0;
    for (int i = 0; i < Block.NumberOfMarks; ++i) {
        const TAutomapMark& Mark = Block.Marks.at(i);
        if (Mark.x != 0 || Mark.y != 0) Count += 1;
    }
    File.writeQuad(Count);
    for (int i = 0; i < Block.NumberOfMarks; ++i) {
        const TAutomapMark& Mark = Block.Marks.at(i);
        if (Mark.x == 0 && Mark.y == 0) continue;
        File.writeQuad(static_cast<std::uint32_t>(Mark.x));
        File.writeQuad(static_cast<std::uint32_t>(Mark.y));
        File.writeQuad(static_cast<std::uint32_t>(Mark.Type));
        File.writeString(Mark.Text);
    }
    File.close();
}

// The least recently used slot whose block is saved or free. A block whose save failed stays in memory with
// its changes, so that a later save can still write them; only when no slot can be given up that way are the
// changes of the least recently used block lost.
int TakeSlotForNewBlock() {
    // A successful save clears Changed, so the loop then stops at the tail at once. The result can
    // be ignored, since a failure shows in the flag that is still set.
    SaveAutomapBlock(AutomapCacheTail);
    for (int Slot = AutomapCacheTail; Slot != -1; Slot = AutomapBlocks.at(Slot).Previous) {
        const TAutomapBlock& Block = AutomapBlocks.at(Slot);
        if (Block.bx == -1 || !Block.Changed) return Slot;
    }
    return AutomapCacheTail;
}

void MoveToHead(int Slot) {
    // Without this return the head would become its own Next, and a search for a block that is not
    // held would never end.
    if (Slot == AutomapCacheHead) return;
    TAutomapBlock& Block = AutomapBlocks.at(Slot);
    // The neighbours are joined first, while the slot still knows them. A slot without a Next is
    // the tail, so its Previous takes over that role.
    if (Block.Next != -1)
        AutomapBlocks.at(Block.Next).Previous = Block.Previous;
    else
        AutomapCacheTail = Block.Previous;
    if (Block.Previous != -1) AutomapBlocks.at(Block.Previous).Next = Block.Next;
    Block.Previous = -1;
    Block.Next = AutomapCacheHead;
    AutomapBlocks.at(AutomapCacheHead).Previous = Slot;
    AutomapCacheHead = Slot;
}

// Field x = 33000 lies in block 33000 / 256 = 128. Division rounds towards zero, so a field at -5
// would land in block 0 instead of failing the checks in GetAutomapBlock; UpdateAutomap and the
// colour and speed queries turn negative fields away beforehand.
TAutomapBlock& FieldBlock(int x, int y, int z) {
    return GetAutomapBlock(x / AUTOMAP_BLOCK_SIZE, y / AUTOMAP_BLOCK_SIZE, z);
}
}  // namespace

void InitMap() try {
    InitMapWindow();
    for (int Slot = 0; Slot < AUTOMAP_BLOCKS; ++Slot) {
        TAutomapBlock& Block = AutomapBlocks.at(Slot);
        Block.bx = -1;
        Block.Next = Slot + 1;
        Block.Previous = Slot - 1;
    }
    AutomapBlocks.at(AUTOMAP_BLOCKS - 1).Next = -1;
    AutomapCacheHead = 0;
    AutomapCacheTail = AUTOMAP_BLOCKS - 1;
    AutomapChanged = true;
    SetCreatureRemoval(SetCreatureOffMap);
}
PASS_ON()

TAutomapBlock& GetAutomapBlock(int bx, int by, int bz) try {
    CHECK_AS(bx >= 0, "bx>=0", bx);
    CHECK_AS(by >= 0, "by>=0", by);
    CHECK_AS(bz >= 0, "bz>=0", bz);
    int Position = AutomapCacheHead;
    while (Position != -1 && !HoldsBlock(AutomapBlocks.at(Position), bx, by, bz))
        Position = AutomapBlocks.at(Position).Next;
    if (Position == -1) {
        Position = TakeSlotForNewBlock();
        LoadAutomapBlock(Position, bx, by, bz);
    }
    // Hits and fresh loads both end at the head, so the tail is the block longest unused. The
    // reference returned below names a slot, not a block: a later call may put another block
    // there, so use it before asking for further ones.
    MoveToHead(Position);
    CHECK_AS(In(Position, 0, AUTOMAP_BLOCKS - 1), "In(Position , 0, AUTOMAP_BLOCKS - 1)", Position);
    CHECK_AS(In(AutomapCacheHead, 0, AUTOMAP_BLOCKS - 1), "In(AutomapCacheHead, 0, AUTOMAP_BLOCKS - 1)",
             AutomapCacheHead);
    CHECK_AS(In(AutomapCacheTail, 0, AUTOMAP_BLOCKS - 1), "In(AutomapCacheTail, 0, AUTOMAP_BLOCKS - 1)",
             AutomapCacheTail);
    return AutomapBlocks.at(Position);
}
PASS_ON(bx, by)

void LoadAutomapBlock(int Slot, int bx, int by, int bz) try {
    CHECK_AS(In(bx, 0, MAX_FILE_BLOCK_NUMBER), "In(bx,0,999)", bx);
    CHECK_AS(In(by, 0, MAX_FILE_BLOCK_NUMBER), "In(by,0,999)", by);
    CHECK_AS(In(bz, 0, MAX_FILE_FLOOR_NUMBER), "In(bz,0, 99)", bz);
    TAutomapBlock& Block = AutomapBlocks.at(Slot);
    ResetSlot(Block, bx, by, bz);
    const std::string FileName = GetAutomapFileName(bx, by, bz);
    if (!FileExists(FileName)) return;
    bool Corrupted = false;
    try {
        ReadBlockFile(Block, FileName);
    } catch (const TMyException&) {
        Corrupted = true;
    } catch (const std::exception&) {
        Corrupted = true;
    }
    if (!Corrupted) return;
    // The failed read may have filled some fields or marks already. Changed stays false, so the
    // damaged file is left alone until something in the block changes and is saved.
    ResetSlot(Block, bx, by, bz);
    char Message[FILE_MESSAGE_LENGTH];
    FormatBounded(Message, sizeof Message, "Map file '%s' was corrupted!", FileName.c_str());
    ReportFileProblem(Message);
}
PASS_ON(Slot, bx)

int SaveAutomapBlock(int Slot) try {
    TAutomapBlock& Block = AutomapBlocks.at(Slot);
    if (Block.bx == -1 || !Block.Changed) return 0;
    CHECK_AS(In(Block.bx, 0, MAX_FILE_BLOCK_NUMBER), "In(Block.bx,0,999)", Block.bx);
    CHECK_AS(In(Block.by, 0, MAX_FILE_BLOCK_NUMBER), "In(Block.by,0,999)", Block.by);
    CHECK_AS(In(Block.bz, 0, MAX_FILE_FLOOR_NUMBER), "In(Block.bz,0, 99)", Block.bz);
    const std::string FileName = GetAutomapFileName(Block.bx, Block.by, Block.bz);
    char Message[FILE_MESSAGE_LENGTH];
    TWriteBinaryFile File;
    // Evaluated when a handler returns, so it sees the error number of the step that failed. EIO
    // stands in for a missing number, because 0 would tell the caller that the save worked.
    const auto Failure = [&File] { return File.failure() != 0 ? File.failure() : EIO; };
    try {
        File.open(FileName);
    } catch (const TMyException&) {
        // The block stays marked changed, here and below, so the next save tries again.
        FormatBounded(Message, sizeof Message, "Could not save file '%s'!", FileName.c_str());
        ReportFileProblem(Message);
        return Failure();
    }
    // The file is written under a temporary name and renamed over the old one at the end, so a failure leaves
    // the old file whole.
    try {
        WriteBlockFile(Block, File);
    } catch (const TMyException&) {
        FormatBounded(Message, sizeof Message, "Error while saving file '%s'!", FileName.c_str());
        ReportFileProblem(Message);
        return Failure();
    } catch (const std::exception&) {
        FormatBounded(Message, sizeof Message, "Error while saving file '%s'!", FileName.c_str());
        ReportFileProblem(Message);
        return Failure();
    }
    Block.Changed = false;
    return 0;
}
PASS_ON(Slot)

int SaveAutomap() try {
    int First = 0;
    for (int Slot = 0; Slot < AUTOMAP_BLOCKS; ++Slot) {
        const int Failure = SaveAutomapBlock(Slot);
        // A failure does not stop the loop: if slots 2 and 5 fail, both are tried and the error of
        // slot 2 is returned.
        if (First == 0) First = Failure;
    }
    return First;
}
PASS_ON()

void ExitAutomap() try { SaveAutomap(); }
PASS_ON()

void UpdateAutomap(int rx, int ry) {
    const int rz = GetMapFloorOffset();
    int x = rx, y = ry, z = rz;
    WindowToAbsolute(x, y, z);
    try {
        // Near the edge of the world the window reaches fields that no block holds.
        if (x < 0 || y < 0 || !In(z, 0, MAX_FLOOR)) return;
        TAutomapBlock& Block = FieldBlock(x, y, z);
        // Set before the bytes are filled and without comparing them, so a field recorded again
        // with the same values also causes a save.
        Block.Changed = true;
        AutomapChanged = true;
        const int Index = BlockIndex(x, y);
        GetFieldAutomapData(rx, ry, rz, Block.Colors[Index], Block.Waypoints[Index]);
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Error) {
        std::ostringstream Text;
        Text << "exception occurred (rx: " << rx << " ry: " << ry << " x: " << x << " y: " << y << " z: " << z << ")";
        throw TMyException(__FILE__, __LINE__, Text.str(), "", 0, "", 0, Error);
    } catch (const std::exception& Error) {
        throw TMyException(__FILE__, __LINE__, "standard exception occurred", "rx", rx, "ry", ry,
                           std::string(Error.what()));
    }
}

// Even this read can load a file and push another block out of its slot, since it goes through the
// cache. Negative coordinates give black.
TColor GetAutomapFieldColor(int x, int y, int z) try {
    CHECK_AS(In(z, 0, MAX_FLOOR), "In(z,0,15)", z);
    if (x < 0 || y < 0) return TColor(0, 0, 0);
    return TColor::fromIndex(FieldBlock(x, y, z).Colors[BlockIndex(x, y)]);
}
PASS_ON(x, y)

bool IsAutomapFieldBlocked(int x, int y, int z) try {
    CHECK_AS(In(z, 0, MAX_FLOOR), "In(z,0,15)", z);
    if (x < 0 || y < 0) return true;
    // Only the byte 255 blocks; an unseen field, 250, passes as open.
    return FieldBlock(x, y, z).Waypoints[BlockIndex(x, y)] == AUTOMAP_SPEED_BLOCKED;
}
PASS_ON(x, y)

int GetAutomapFieldSpeed(int x, int y, int z) try {
    CHECK_AS(In(z, 0, MAX_FLOOR), "In(z,0,15)", z);
    if (x < 0 || y < 0) return 1;
    return FieldBlock(x, y, z).Waypoints[BlockIndex(x, y)];
}
PASS_ON(x, y)

void GetAutomapMarks(int bx, int by, int z, TDynamicArray<TAutomapMark>& Marks, int& Count) {
    int Taken = 0;
    int i = 0;
    int DebugProgress = -2;
    try {
        CHECK_AS(In(z, 0, MAX_FLOOR), "In(z,0,15)", z);
        if (bx < 0 || by < 0) return;
        TAutomapBlock& Block = GetAutomapBlock(bx, by, z);
        DebugProgress = -1;
        Taken = Block.NumberOfMarks;
        Count = Taken;
        DebugProgress = 0;
        for (i = 0; i < Taken; ++i) {
            Marks.at(i) = Block.Marks.at(i);
            // Tells in the error text how far the copy got: -2 before the block is found, -1 with
            // the block in hand, then from 0 up by 2 for each mark copied, so 6 after three.
            DebugProgress += 2;
        }
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Error) {
        std::ostringstream Text;
        Text << "failed to get automap flags for automap block (x: " << bx << " y: " << by << " Count: " << Taken
             << " i: " << i << " DebugProgress: " << DebugProgress << ")";
        throw TMyException(__FILE__, __LINE__, Text.str(), "", 0, "", 0, Error);
    } catch (const std::exception& Error) {
        throw TMyException(__FILE__, __LINE__, "standard exception occurred", "bx", bx, "by", by,
                           std::string(Error.what()));
    }
}

TAutomapMark AddAutomapMark(int x, int y, int z, const char* Text, int Type) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // Zero is refused in both coordinates because a mark at (0, 0) counts as deleted and would not
    // be saved.
    CHECK_AS(x > 0, "Coordinate.x>0", x);
    CHECK_AS(y > 0, "Coordinate.y>0", y);
    if (!In(Type, 0, AUTOMAP_MARK_TYPES - 1)) Type = DEFAULT_MARK_TYPE;
    TAutomapBlock& Block = FieldBlock(x, y, z);
    TAutomapMark Mark;
    Mark.x = x;
    Mark.y = y;
    Mark.Type = Type;
    CopyBounded(Mark.Text, Text, AUTOMAP_MARK_TEXT_LENGTH);
    // New marks go behind the last used slot; gaps left by deleted marks are not refilled and
    // disappear only when the block is saved and loaded again.
    Block.Marks.at(Block.NumberOfMarks) = Mark;
    Block.NumberOfMarks += 1;
    Block.Changed = true;
    AutomapChanged = true;
    return Mark;
}
PASS_ON(x, y)

void DeleteAutomapMark(int x, int y, int z) try {
    TAutomapBlock& Block = FieldBlock(x, y, z);
    for (int i = 0; i < Block.NumberOfMarks; ++i) {
        TAutomapMark& Mark = Block.Marks.at(i);
        if (Mark.x != x || Mark.y != y) continue;
        // Zeroing keeps the indexes of the other marks as they are; WriteBlockFile then leaves
        // this one out. The loop goes on because several marks may share a field.
        Mark.x = 0;
        Mark.y = 0;
        Block.Changed = true;
        AutomapChanged = true;
    }
}
PASS_ON(x, y)
