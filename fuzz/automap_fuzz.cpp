// Automap block files: a block read from the input, its fields and marks asked for, a mark added and the
// block written back.
#include <cstdint>
#include <fstream>

#include "foundation/paths.h"
#include "fuzz/fuzz_support.h"
#include "world/automap.h"

namespace {
constexpr int BLOCK_X = 4, BLOCK_Y = 4, FLOOR = 7;
// Map coordinates of the block's first field; the fields asked for below are counted from here.
constexpr int FIRST_X = BLOCK_X * AUTOMAP_BLOCK_SIZE, FIRST_Y = BLOCK_Y * AUTOMAP_BLOCK_SIZE;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    InitMap();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // block is asked for.
    std::ofstream(GetAutomapFileName(BLOCK_X, BLOCK_Y, FLOOR), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
    RunRefusing([] {
        for (int Step = 0; Step < AUTOMAP_BLOCK_SIZE; Step += 15) {
            // Step goes up by 15 while 255 - Step goes down, so the queries cross the block on
            // both diagonals.
            GetAutomapFieldColor(FIRST_X + Step, FIRST_Y + 255 - Step, FLOOR);
            GetAutomapFieldSpeed(FIRST_X + Step, FIRST_Y + Step, FLOOR);
            IsAutomapFieldBlocked(FIRST_X + 255 - Step, FIRST_Y + Step, FLOOR);
        }
        TDynamicArray<TAutomapMark> Marks(0, 0, 10);
        int Count = 0;
        GetAutomapMarks(BLOCK_X, BLOCK_Y, FLOOR, Marks, Count);
        // Added and deleted at the same field, so both changes come before the save.
        AddAutomapMark(FIRST_X + 3, FIRST_Y + 4, FLOOR, "fuzz", 1);
        DeleteAutomapMark(FIRST_X + 3, FIRST_Y + 4, FLOOR);
        SaveAutomap();
    });
    return 0;
}
