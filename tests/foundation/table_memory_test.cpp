#include "platform/table_memory.h"

#include <cstdint>
#include <cstring>

#include "tests/support/support.h"

// Tables taken together must share the large page, or the table memory saves nothing; a table too large for the
// room must still be served (from the heap) and given back to where it came from.
TEST(TableMemory, TablesTakenTogetherShareALargePageAndWhatDoesNotFitComesFromTheHeap) {
    constexpr std::uintptr_t LARGE_PAGE = std::uintptr_t(2) << 20;
    constexpr std::size_t TABLE = 300000, TOO_LARGE = std::size_t(5) << 20;
    auto* First = static_cast<std::uint8_t*>(TakeTableMemory(TABLE));
    auto* Second = static_cast<std::uint8_t*>(TakeTableMemory(TABLE));
    auto* Large = static_cast<std::uint8_t*>(TakeTableMemory(TOO_LARGE));
    for (std::uint8_t* Table : {First, Second, Large}) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Table) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(First) / LARGE_PAGE,
              reinterpret_cast<std::uintptr_t>(Second) / LARGE_PAGE);
    EXPECT_TRUE(Second >= First + TABLE || First >= Second + TABLE);
    std::memset(First, 1, TABLE);
    std::memset(Second, 2, TABLE);
    std::memset(Large, 3, TOO_LARGE);
    EXPECT_EQ(First[TABLE - 1] + Second[0] + Large[TOO_LARGE - 1], 6);
    GiveBackTableMemory(Large, TOO_LARGE);
    GiveBackTableMemory(Second, TABLE);
    GiveBackTableMemory(First, TABLE);
    GiveBackTableMemory(nullptr, TABLE);
}

// A room that cannot be mapped (here: larger than any address space) leaves the tables to the heap instead of
// failing every table.
TEST(TableMemory, ARoomThatCannotBeReservedServesTablesFromTheHeap) {
    TTableRoom Room(std::size_t(1) << 62);
    EXPECT_FALSE(Room.reserved());
    constexpr std::size_t TABLE = 300000;
    auto* Table = static_cast<std::uint8_t*>(Room.take(TABLE));
    ASSERT_NE(Table, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Table) % 64, 0u);
    std::memset(Table, 7, TABLE);
    EXPECT_EQ(Table[TABLE - 1], 7);
    Room.giveBack(Table, TABLE);
    Room.giveBack(nullptr, TABLE);
}
