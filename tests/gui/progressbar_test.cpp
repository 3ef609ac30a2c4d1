/*
 * Checks the drawing entries of a 200 pixel wide bar against its maximum and current value. Each
 * test sets both values, then reads the fill width and the three entries of the filled part. The
 * skin table is global, so it is built before each test and emptied afterwards.
 */
#include "gui/progressbar.h"

#include "gui/skin.h"
#include "tests/support/support.h"

namespace {
constexpr int FILLED_LEFT = 3, FILLED_MIDDLE = 4, FILLED_RIGHT = 5;
}  // namespace

class Progressbar : public ::testing::Test {
protected:
    void SetUp() override {
        InitSkins();
        Bar.setSize(200, 11);
    }
    void TearDown() override {
        Skins.reset();
        NumberOfSkins = 0;
    }
    // The filled part's three entries as (skin, x, width); an empty entry reads (0, 0, 0).
    std::vector<std::vector<int>> filled() const {
        std::vector<std::vector<int>> Entries;
        for (int Index : {FILLED_LEFT, FILLED_MIDDLE, FILLED_RIGHT}) {
            const TDrawingListEntry& Entry = Bar.getEntry(Index);
            Entries.push_back({Entry.skin, Entry.x, Entry.width});
        }
        return Entries;
    }

    CGUIProgressbar Bar;
};

// The fill is 200 * Current / Maximum, rounded down and held within 0 and 200: 997 of 1000 gives
// 199. The left piece spans the whole fill, the middle lies over it from x = 6 for at most 188,
// and the right takes what passes 194, here 5. A fill of 3 does not reach the middle.
TEST_F(Progressbar, TheFilledPartCoversItsShareOfTheWidthWithTheThreeFillPieces) {
    EXPECT_EQ(Bar.getMinimumWidth(), 90);
    EXPECT_EQ(Bar.getMinimumHeight(), 11);
    struct {
        int Maximum;
        int Current;
        int Fill;
        std::vector<std::vector<int>> Filled;
    } Cases[] = {
        {1000, 500, 100, {{327, 0, 100}, {328, 6, 94}, {0, 0, 0}}},
        {1000, -5, 0, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {1000, 5000, 200, {{327, 0, 200}, {328, 6, 188}, {329, 194, 6}}},
        {1000, 997, 199, {{327, 0, 199}, {328, 6, 188}, {329, 194, 5}}},
        {200, 3, 3, {{327, 0, 3}, {0, 0, 0}, {0, 0, 0}}},
        // Download byte counts: the product with the width passes 32 bits.
        {1500000000, 750000000, 100, {{327, 0, 100}, {328, 6, 94}, {0, 0, 0}}},
        {2147483647, 2147483647, 200, {{327, 0, 200}, {328, 6, 188}, {329, 194, 6}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Current);
        Bar.setMaximum(Case.Maximum);
        Bar.setCurrent(Case.Current);
        EXPECT_EQ(Bar.getFill(), Case.Fill);
        EXPECT_EQ(filled(), Case.Filled);
        // An unused entry must lose its height as well as its width.
        EXPECT_EQ(Bar.getEntry(FILLED_LEFT).height, Case.Fill > 0 ? 11 : 0);
    }
    // The empty bar lies under it all.
    EXPECT_EQ(Bar.getEntry(0).skin, 324);
    EXPECT_EQ(Bar.getEntry(1).width, 188);
    EXPECT_EQ(Bar.getEntry(2).x, 194);
}

TEST_F(Progressbar, AMaximumOfZeroOrLessIsRefusedAndChangesNothing) {
    Bar.setMaximum(1000);
    Bar.setCurrent(500);
    for (int Maximum : {0, -1}) {
        SCOPED_TRACE(Maximum);
        // The refusal has to come before anything is stored: maximum 1000 and fill 100 still stand
        // afterwards.
        EXPECT_FAILS_WITH(Bar.setMaximum(Maximum), "maximum>0");
        EXPECT_EQ(Bar.getMaximum(), 1000);
        EXPECT_EQ(Bar.getFill(), 100);
    }
}
