#include "platform/large_memory.h"

#include <cstdint>

#include "tests/support/support.h"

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
