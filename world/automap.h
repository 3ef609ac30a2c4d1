// The automap: the colour and speed of every field the player has seen, with the map marks, held in blocks of
// 256 x 256 fields of one floor, ten blocks in memory and every block in a file of its own.
#pragma once
#include <cstdint>

#include "appstate/message_records.h"
#include "foundation/color.h"
#include "foundation/container.h"

constexpr int AUTOMAP_BLOCKS = 10;
constexpr int AUTOMAP_BLOCK_SIZE = 256;  // fields along each side of a block
constexpr int AUTOMAP_BLOCK_FIELDS = AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE;
constexpr int AUTOMAP_MARK_TEXT_LENGTH = 100;  // 99 characters and the terminator
constexpr int AUTOMAP_MARK_TYPES = 20;         // icons 0 .. 19

// Speed bytes besides the ground speeds 0 .. 250.
constexpr std::uint8_t AUTOMAP_SPEED_UNKNOWN = 250;
constexpr std::uint8_t AUTOMAP_SPEED_BLOCKED = 255;

// A mark at x = 0 and y = 0 is a deleted one; its floor is that of its block.
struct TAutomapMark {
    int x = 0;
    int y = 0;
    int Type = 0;
    char Text[AUTOMAP_MARK_TEXT_LENGTH] = {};
};

// Internal message EDIT_MARK (Data2): the mark being edited.
struct TAutomapMarkRecord : TOwnedRecord {
    TAutomapMark Mark;
};

// Internal message AUTOMAP_CONTEXT_MENU (Data1): the field the automap was right-clicked on and the mark under the
// pointer (all zero when none). It names no window: the automap may close before the message is worked off.
struct TAutomapMenuData : TOwnedRecord {
    int X = 0;
    int Y = 0;
    int Z = 0;
    TAutomapMark Mark;
};

// One slot of the cache. Fields are stored x-major: the field (x, y) of the block has the index x * 256 + y.
struct TAutomapBlock {
    // The fields are not cleared here: a slot's are all written when it takes a block (ResetSlot), and those of
    // an empty slot are never read, so the cache's 1.3 MB cost nothing at start and no memory until used.
    TAutomapBlock() {}

    int bx = -1;  // -1: the slot holds no block
    int by = 0;
    int bz = 0;
    int Previous = -1;  // neighbours in the recently-used list, towards the head and the tail
    int Next = -1;
    std::uint8_t Colors[AUTOMAP_BLOCK_FIELDS];
    std::uint8_t Waypoints[AUTOMAP_BLOCK_FIELDS];
    bool Changed = false;
    TDynamicArray<TAutomapMark> Marks{0, 0, 10};
    int NumberOfMarks = 0;  // used mark slots, deleted ones included
};

extern TRangeArray<TAutomapBlock> AutomapBlocks;
extern int AutomapCacheHead;  // the most recently used slot
extern int AutomapCacheTail;  // the least recently used slot
// Set by every change of a block; the automap panel reads and clears it.
extern bool AutomapChanged;
// Milliseconds (GetMilliseconds) until which the automap panel blinks after a mark from the server; the panel clears
// it to 0 once the time has passed.
extern std::int64_t AutomapBlinkDeadline;

// Start-up: the map window, the empty automap cache, and the report of creatures that leave the window.
void InitMap();

// Finds or loads the block and makes it the most recently used.
TAutomapBlock& GetAutomapBlock(int bx, int by, int bz);
// A missing file gives an empty block; an unreadable one is reported and gives an empty block too.
void LoadAutomapBlock(int Slot, int bx, int by, int bz);
// Writes a changed block to its file; a failed save is reported and leaves the block marked changed.
// Each returns the system's error number of the first block that could not be saved (EIO where none is known), else
// 0; the player has had a notice of each failure.
int SaveAutomapBlock(int Slot);
int SaveAutomap();
void ExitAutomap();

// Records the colour and speed of a window field on the player's floor.
void UpdateAutomap(int rx, int ry);

TColor GetAutomapFieldColor(int x, int y, int z);
bool IsAutomapFieldBlocked(int x, int y, int z);
int GetAutomapFieldSpeed(int x, int y, int z);
// Copies the mark slots of the block (bx, by, z), deleted ones included; Count becomes their number.
void GetAutomapMarks(int bx, int by, int z, TDynamicArray<TAutomapMark>& Marks, int& Count);
TAutomapMark AddAutomapMark(int x, int y, int z, const char* Text, int Type);
// Deletes every mark at the field.
void DeleteAutomapMark(int x, int y, int z);
