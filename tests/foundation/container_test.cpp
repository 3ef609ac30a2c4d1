/*
 * Checks the containers at their edges: arrays that grow when an index outside them is used, fixed
 * tables of one, two and three dimensions that refuse such an index, and singletons made on first
 * use. Failures are compared by their message, which carries the computed offsets and sizes, so a
 * change to the arithmetic or the wording shows up here. Object counts and addresses prove
 * lifetime and layout where values alone would not.
 */
#include "foundation/container.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/support.h"

TEST(TDynamicArray, GrowsAtTheBackByStep) {
    // The arguments are the first and last index, the growth step and the value for new slots.
    // Access through at is what widens the range: writing index 5 raises high from 2 to 5, and the
    // skipped slots 3 and 4 read as 0.
    TDynamicArray<int> Array(0, 2, 2, 0);
    Array.at(1) = 11;
    Array.at(5) = 55;
    EXPECT_EQ(Array.low(), 0);
    EXPECT_EQ(Array.high(), 5);
    EXPECT_EQ(Array.at(1), 11);
    EXPECT_EQ(Array.at(3), 0);
    EXPECT_EQ(Array.at(4), 0);
    EXPECT_EQ(Array.at(5), 55);
}

TEST(TDynamicArray, GrowsAtTheFrontKeepingIndices) {
    TDynamicArray<int> Array(0, 2, 2, 0);
    for (int i = 0; i <= 2; ++i) Array.at(i) = 10 + i;
    // The access alone grows the array, even with its result unused. Low moves only to the index
    // asked for, not by the whole step of 2.
    Array.at(-1);
    EXPECT_EQ(Array.low(), -1);
    EXPECT_EQ(Array.high(), 2);
    EXPECT_EQ(Array.at(-1), 0);
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(Array.at(i), 10 + i);
    Array.at(-2) = -20;    // inside the storage grown before: widens the range only
    EXPECT_EQ(Array.low(), -2);
    EXPECT_EQ(Array.at(-2), -20);
}

TEST(TDynamicArray, StepZeroDoublesAndFillsWithInitialValue) {
    // A step of 0 does not forbid growth: one access takes the array from 3 slots to index 10, and
    // old and new slots alike hold 7.
    TDynamicArray<int> Array(0, 2, 0, 7);
    Array.at(10);
    EXPECT_EQ(Array.high(), 10);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(Array.at(i), 7) << i;
}

TEST(TDynamicArray, WithoutInitialValueNewSlotsAreDefault) {
    TDynamicArray<std::string> Array(1, 1, 4);
    Array.at(1) = "one";
    EXPECT_EQ(Array.at(-3), "");
    EXPECT_EQ(Array.at(1), "one");
}

TEST(TDynamicArray, RefusesBadConstruction) {
    // The space is last - first + 1, here 4 - 5 + 1 = 0, so an array cannot start out empty. A
    // step of 0 is allowed, a negative one is not.
    EXPECT_FAILS_WITH((TDynamicArray<int>(5, 4, 1)), "assertion failed (space = 0), reason:\nspace>0");
    EXPECT_FAILS_WITH((TDynamicArray<int>(0, 9, -1)), "assertion failed (block = -1), reason:\nblock>=0");
}

TEST(TDynamicArray, OverflowingGrowthFailsAndKeepsTheArray) {
    // One slot plus a step of 2147483647 is one more than an int holds. The refusal must come
    // before the array is touched, so that index 0 stays readable with its old value.
    TDynamicArray<char> Array(0, 0, 0x7FFFFFFF);
    Array.at(0) = 'x';
    EXPECT_FAILS_WITH(Array.at(2), "(space = 1) (extend = 2147483647), reason:\nspace+extend>=0");
    EXPECT_EQ(Array.high(), 0);
    EXPECT_EQ(Array.at(0), 'x');
}

TEST(TDynamicArray, GrowsUpToTheEndsOfTheIndexRange) {
    TDynamicArray<int> Top(2147483645, 2147483646, 0, 5);
    EXPECT_EQ(Top.at(2147483647), 5);
    EXPECT_EQ(Top.high(), 2147483647);
    TDynamicArray<int> Bottom(-2147483647, -2147483646, 2, 5);
    // A step of 2 in front of -2147483647 would start the storage at -2147483649, below the range
    // of int. The access fails although the index itself would fit, and low stays as it was.
    EXPECT_FAILS_WITH(Bottom.at(-2147483647 - 1), "(space = 2) (extend = 2), reason:\nspace+extend>=0");
    EXPECT_EQ(Bottom.low(), -2147483647);
}

TEST(TRangeArray, ChecksEveryAccess) {
    TRangeArray<int> Array(100, 5000);
    EXPECT_EQ(Array.low(), 100);
    EXPECT_EQ(Array.high(), 5000);
    Array.at(100) = 1;
    Array.at(5000) = 2;
    EXPECT_EQ(Array.at(100) + Array.at(5000), 3);
    // The i in the message is the offset from min, 99 - 100 = -1, and d is the number of elements,
    // 5000 - 100 + 1 = 4901, so valid offsets run from 0 to 4900.
    EXPECT_FAILS_WITH(Array.at(99), ": index out of range (original i: 99, i: -1, min: 100, d: 4901)");
    EXPECT_FAILS_WITH(Array.at(5001), ": index out of range (original i: 5001, i: 4901, min: 100, d: 4901)");
    // An index whose distance from min does not fit an int still fails, with the true distance.
    EXPECT_FAILS_WITH(Array.at(-2147483647 - 1),
                      ": index out of range (original i: -2147483648, i: -2147483748, min: 100, d: 4901)");
    EXPECT_FAILS_WITH((TRangeArray<int>(0, -1)), "assertion failed (d = 0), reason:\nd>0");
}

namespace {
// The constructor throws when Alive has reached FailingElement, before counting itself, because
// the destructor of an object that was never finished does not run. With -1 no element fails, as
// Alive does not go below 0.
struct TCountedElement {
    static inline int Alive = 0;
    static inline int FailingElement = -1;
    TCountedElement() {
        if (Alive == FailingElement) throw std::runtime_error("no more elements");
        ++Alive;
    }
    ~TCountedElement() { --Alive; }
    int Value = 7;
};
}  // namespace

// A table in the table memory is made and ended as one in the heap: each element made once and ended once, checked
// access, and a table whose element fails to be made leaves no element behind.
TEST(TRangeArray, InTheTableMemoryMakesAndEndsEachElementOnce) {
    {
        TRangeArray<TCountedElement> Table(-5, 20000, IN_TABLE_MEMORY);
        EXPECT_EQ(TCountedElement::Alive, 20006);
        EXPECT_EQ(Table.at(-5).Value + Table.at(20000).Value, 14);
        EXPECT_FAILS_WITH(Table.at(20001), ": index out of range (original i: 20001, i: 20006, min: -5, d: 20006)");
    }
    EXPECT_EQ(TCountedElement::Alive, 0);
    // Elements 0 to 999 are made and the next one throws, so the table must end those 1000 itself
    // before the exception leaves its constructor.
    TCountedElement::FailingElement = 1000;
    EXPECT_THROW((TRangeArray<TCountedElement>(0, 4999, IN_TABLE_MEMORY)), std::runtime_error);
    TCountedElement::FailingElement = -1;
    EXPECT_EQ(TCountedElement::Alive, 0);
}

TEST(TRangeMatrix, ChecksEveryAccess) {
    // The matrix takes its lowest indices and then its sizes, unlike the array, which takes first
    // and last: -111 + 223 - 1 = 111 is the highest index.
    TRangeMatrix<int> Grid(-111, -111, 223, 223);
    Grid.at(-111, -111) = 1;
    Grid.at(111, 111) = 2;
    EXPECT_EQ(Grid.at(-111, -111) + Grid.at(111, 111), 3);
    const std::string Message = FailureMessage([&] { Grid.at(112, 0); });
    EXPECT_THAT(Message, ::testing::EndsWith(": index out of range (original x: 112, original y: 0, x: 223, y: 111, "
                                             "xmin: -111, ymin: -111, dx: 223, dy: 223)"));
    // The offset 2147483647 + 111 does not fit an int; the message must show it unwrapped.
    EXPECT_FAILS_WITH(Grid.at(2147483647, 0), "(original x: 2147483647, original y: 0, x: 2147483758, y: 111, ");
    EXPECT_FAILS_WITH((TRangeMatrix<int>(0, 0, 4, 0)), "(dy = 0), reason:\ndy>0");
}

TEST(TRangeMatrix3D, LaysOutXFastestAndChecksEveryAccess) {
    TRangeMatrix3D<int> Map(0, 0, 0, 18, 14, 8);
    int* First = &Map.at(0, 0, 0);
    // One step in z passes a whole layer of 18 * 14 = 252 elements, one step in y a row of 18.
    EXPECT_EQ(&Map.at(0, 0, 1) - First, 252);
    EXPECT_EQ(&Map.at(1, 0, 0) - First, 1);
    EXPECT_EQ(&Map.at(0, 1, 0) - First, 18);
    const std::string Message = FailureMessage([&] { Map.at(18, 0, 0); });
    EXPECT_THAT(Message, ::testing::EndsWith(": index out of range (original x: 18, original y: 0, original z: 0, "
                                             "x: 18, y: 0, z: 0, xmin: 0, ymin: 0, zmin: 0, dx: 18, dy: 14, dz: 8), "
                                             "reason:\n[bug0000013]"));
}

namespace {
struct TCountingManager : TSingleton<TCountingManager> {
    static inline int Created = 0;
    TCountingManager() { ++Created; }
};
}  // namespace

TEST(TSingleton, CreatesOnceOnFirstUse) {
    const int Before = TCountingManager::Created;
    TCountingManager* First = TCountingManager::getInstance();
    EXPECT_EQ(TCountingManager::getInstance(), First);
    EXPECT_EQ(TCountingManager::Created, Before + 1);
}

namespace {
// Each says at its end that it went; the second one made is the first to go.
struct TFirstMade : TSingleton<TFirstMade> {
    ~TFirstMade() override { std::fputs("first made gone\n", stderr); }
};
struct TSecondMade : TSingleton<TSecondMade> {
    ~TSecondMade() override { std::fputs("second made gone\n", stderr); }
};
}  // namespace

TEST(TSingletonDeathTest, DeletesInReverseOrderOfCreationAtExit) {
    // The exit runs in a child process, since the singletons go only when the process ends; their
    // destructors write to stderr because that is the output the death test matches, order
    // included.
    EXPECT_EXIT(
        {
            TFirstMade::getInstance();
            TSecondMade::getInstance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "second made gone\nfirst made gone\n");
}
