#include "platform/large_page_supply.h"

#include <cstdint>
#include <string>

#include "tests/support/support.h"

namespace {
constexpr std::uint64_t SUPPLY_MB = std::uint64_t(1) << 20;
constexpr std::size_t SUPPLY_BLOCK = std::size_t(4) << 20;

// Free 2 MB blocks in DMA32 and Normal: 2 + 2 * 752, 753 + 2 * 914 on node 0 and 10 + 2 * 5 on node 1; those of the
// DMA and Movable zones do not count.
constexpr const char* PLENTY =
    "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
    "Node 0, zone    DMA32      4      2      4      4      6      4      3      1      1      2    752 \n"
    "Node 0, zone   Normal   7000   3869   2418   1572    643    341    541    170   1200    753    914 \n"
    "Node 1, zone   Normal     12     11     10      9      8      7      6      5      4     10      5 \n"
    "Node 1, zone  Movable      0      0      0      0      0      0      0      0      0    400    400 \n";
constexpr std::uint64_t PLENTY_BYTES = (2 + 2 * 752 + 753 + 2 * 914 + 10 + 2 * 5) * 2 * SUPPLY_MB;
// Much memory free, but in small blocks: 40 + 2 * 20 large ones.
constexpr const char* SCARCE = "Node 0, zone Normal 90000 60000 30000 9000 4000 1000 200 50 10 40 20\n";
// 256 MB beside twice a block of 4 MB, exactly, and 2 MB less.
constexpr const char* JUST_ENOUGH = "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 130 1\n";
constexpr const char* ONE_SHORT = "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 129 1\n";
constexpr const char* MISSING_ZONES =
    "Node 0, zone DMA 0 0 0 0 0 0 0 0 0 900 900\nNode 0, zone Movable 0 0 0 0 0 0 0 0 0 900 900\n";
constexpr const char* GARBAGE = "Node 0, zone Normal 1 2 3 4 5 6 7 8 9 x900 900\nfree lists\n\x01\x02\n";
}  // namespace

TEST(LargePageSupply, FreeLargeBlocksAreCountedInTheDMA32AndNormalZonesOnly) {
    struct {
        const char* Name;
        std::string BuddyInfo;
        std::uint64_t Bytes;
    } Cases[] = {
        {"plenty", PLENTY, PLENTY_BYTES},
        {"scarce", SCARCE, 80 * 2 * SUPPLY_MB},
        {"last line without its end", "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 3 1", 5 * 2 * SUPPLY_MB},
        {"a line of garbage among good ones", std::string(GARBAGE) + SCARCE, 80 * 2 * SUPPLY_MB},
        {"negative count", "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 -3 900\n", 0},
        {"too few orders", "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 900\n", 0},
        {"count beyond any zone", "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 0 99999999999999\n", 0},
        {"missing zones", MISSING_ZONES, 0},
        {"garbage", GARBAGE, 0},
        {"unreadable", "", 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(FreeLargePageBytes(Case.BuddyInfo), Case.Bytes);
    }
}

// Where a fault in advised memory may compact, the advice is given only while the free lists hold the block twice
// over beside 256 MB; "always" needs no advice, and a mode that cannot be read gets none.
TEST(LargePageSupply, AdviceOnlyWhereNoFaultCanCompactForIt) {
    struct {
        const char* Defrag;
        const char* BuddyInfo;
        bool Served;
    } Cases[] = {
        {"[always] defer defer+madvise madvise never\n", PLENTY, false},
        {"always [defer] defer+madvise madvise never\n", "", true},
        {"always defer defer+madvise madvise [never]\n", SCARCE, true},
        {"always defer [defer+madvise] madvise never\n", PLENTY, true},
        {"always defer [defer+madvise] madvise never\n", SCARCE, false},
        {"always defer defer+madvise [madvise] never\n", PLENTY, true},
        {"always defer defer+madvise [madvise] never\n", SCARCE, false},
        {"always defer defer+madvise [madvise] never\n", JUST_ENOUGH, true},
        {"always defer defer+madvise [madvise] never\n", ONE_SHORT, false},
        {"always defer defer+madvise [madvise] never\n", MISSING_ZONES, false},
        {"always defer defer+madvise [madvise] never\n", GARBAGE, false},
        {"always defer defer+madvise [madvise] never\n", "", false},
        {"", PLENTY, false},
        {"madvise\n", PLENTY, false},
        {"always [sometimes] never\n", PLENTY, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Defrag) + " with " + Case.BuddyInfo);
        EXPECT_EQ(LargePagesServedAtOnce(Case.Defrag, Case.BuddyInfo, SUPPLY_BLOCK), Case.Served);
    }
}
