#include "platform/large_block_parts.h"

#include <algorithm>
#include <cstring>

#include "tests/support/support.h"

namespace {
bool AllZero(const std::uint8_t* Part, std::size_t Bytes) {
    return std::all_of(Part, Part + Bytes, [](std::uint8_t Byte) { return Byte == 0; });
}
}  // namespace

// A part comes as zeros (a surface is black when made): taken again after another user wrote into it, it must come
// back cleared. Parts given back must join again, or the block would wear into pieces too small for a screen.
TEST(LargeBlockParts, PartsComeAsZerosAndFreedNeighboursJoin) {
    constexpr std::size_t SIZE = 4 << 20;
    TLargeBlockParts Memory(SIZE);
    std::uint8_t* First = Memory.take(1 << 20);
    std::uint8_t* Second = Memory.take((1 << 20) + 5);
    std::uint8_t* Third = Memory.take(1 << 20);
    ASSERT_TRUE(First != nullptr && Second != nullptr && Third != nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Second) % 64, 0u);
    EXPECT_GE(Second, First + (1 << 20));
    EXPECT_GE(Third, Second + (1 << 20) + 5);
    EXPECT_EQ(Memory.take(2 << 20), nullptr);  // no free part that large

    std::memset(First, 0xAB, 1 << 20);
    std::memset(Second, 0xCD, (1 << 20) + 5);
    Memory.giveBack(First, 1 << 20);
    Memory.giveBack(Second, (1 << 20) + 5);
    // The two freed neighbours make one part again; it comes back all zero, where both surfaces drew.
    std::uint8_t* Joined = Memory.take(2 << 20);
    ASSERT_EQ(Joined, First);
    EXPECT_TRUE(AllZero(Joined, 2 << 20));

    Memory.giveBack(Joined, 2 << 20);
    Memory.giveBack(Third, 1 << 20);
    std::uint8_t* Whole = Memory.take(SIZE - 64);
    ASSERT_EQ(Whole, First);
    EXPECT_TRUE(AllZero(Whole, SIZE - 64));
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Under the address checker a part keeps the heap's guard: a row written past its end is reported, not written into
// the next part.
TEST(LargeBlockParts, AWritePastAPartIsReportedUnderTheAddressChecker) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TLargeBlockParts Memory(1 << 20);
    std::uint8_t* First = Memory.take(1000);
    ASSERT_NE(Memory.take(1000), nullptr);
    EXPECT_DEATH(static_cast<volatile std::uint8_t*>(First)[1000] = 1, "AddressSanitizer");
}
#endif
#endif
