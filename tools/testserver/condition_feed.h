// The conditions and blessings that the test server changes now and then after world entry, in this order, for
// the inventory panels' condition row and blessing icon; the last entry is followed by the first again.
#pragma once
#include <cstdint>

struct TDemoConditions {
    int State;      // the player state bits
    int Blessings;  // 0 none, 1 the Adventurer's Blessing
};

constexpr std::int64_t CONDITION_DELAY_MS = 10000;   // from world entry to the first change
constexpr std::int64_t CONDITION_PERIOD_MS = 15000;  // between the changes after it
// Burning and poisoned as at world entry, now in a protection zone; then in a fight without the blessing; the
// fight with its protection-zone block; hasted under a magic shield; and back to the entry's conditions.
constexpr TDemoConditions DEMO_CONDITION_CHANGES[] = {
    {0x4003, 1}, {0x0080, 0}, {0x2080, 1}, {0x0050, 1}, {0x0003, 1},
};
