#include "platform/large_memory.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/large_page_supply.h"
#include "tests/support/support.h"

namespace {
// The kernel's flags of the mapping that holds Address, each between blanks: " hg " where it is advised for large
// pages, " nh " where the advice was withdrawn. Empty when no mapping holds it.
std::string MappingFlagsAt(const void* Address) {
    std::ifstream Maps("/proc/self/smaps");
    const auto Wanted = reinterpret_cast<std::uintptr_t>(Address);
    bool Inside = false;
    std::string Line;
    while (std::getline(Maps, Line)) {
        unsigned long long Start = 0, End = 0;
        char Dash = 0;
        // A mapping's first line starts with its range; the lines of its figures start with a name and a colon.
        if (std::sscanf(Line.c_str(), "%llx%c%llx ", &Start, &Dash, &End) == 3 && Dash == '-')
            Inside = Wanted >= Start && Wanted < End;
        else if (Inside && Line.rfind("VmFlags:", 0) == 0)
            return Line.substr(Line.find(':') + 1) + " ";
    }
    return {};
}
}  // namespace

// A large page can back only an aligned 2 MB of the block: a block that starts off the boundary would keep the
// small pages' fault per 4 KB, silently.
TEST(LargeBlock, BlocksOfALargePageOrMoreStartOnItsBoundaryAndAllBlocksStartAsZeros) {
    constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;
    for (const std::size_t Bytes : {std::size_t(1), std::size_t(786432), LARGE_PAGE, std::size_t(10485760) + 3}) {
        SCOPED_TRACE(Bytes);
        TLargeBlock Block = AllocateLargeBlock(Bytes);
        ASSERT_NE(Block, nullptr);
        if (Bytes >= LARGE_PAGE) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Block.get()) % LARGE_PAGE, 0u);
        }
        EXPECT_EQ(Block[0], 0);
        EXPECT_EQ(Block[Bytes - 1], 0);
        Block[0] = Block[Bytes - 1] = 0xAB;  // all of it can be written
        EXPECT_EQ(Block[Bytes - 1], 0xAB);
    }
}

// A block filled over the session must not keep the start's advice, or a fault there could stall the program in the
// kernel's compaction; nor may a block made after the start get it. The only test of this program that ends the
// start's asking.
TEST(LargeBlock, TheEndOfTheStartWithdrawsTheAdviceAndGivesNoMore) {
    constexpr std::size_t BLOCK = std::size_t(4) << 20;
    ASSERT_TRUE(LargePagesAsked());
    TLargeBlock During = AllocateLargeBlock(BLOCK);
    const bool Served = SystemServesLargePagesAtOnce(BLOCK);
    if (Served) {
        EXPECT_THAT(MappingFlagsAt(During.get()), ::testing::HasSubstr(" hg "));
    }

    StopAskingForLargePages();
    EXPECT_FALSE(LargePagesAsked());
    TLargeBlock After = AllocateLargeBlock(BLOCK);
    const std::string AfterFlags = MappingFlagsAt(After.get());
    ASSERT_FALSE(AfterFlags.empty());
    EXPECT_THAT(AfterFlags, ::testing::Not(::testing::HasSubstr(" hg ")));
    if (!Served) GTEST_SKIP() << "the system would not serve large pages now without compacting: nothing was advised";
    const std::string DuringFlags = MappingFlagsAt(During.get());
    EXPECT_THAT(DuringFlags, ::testing::HasSubstr(" nh "));
    EXPECT_THAT(DuringFlags, ::testing::Not(::testing::HasSubstr(" hg ")));
}
