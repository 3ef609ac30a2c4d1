/*
 * Checks the condition icon row, the capacity and soul point displays and the blessing icon
 * against the global player values behind them. A test writes PlayerStateFlags, the own creature
 * or the free capacity and then reads the icons, the recorded draw calls or the tooltip requests
 * that follow. One row object serves several cases, so it has to read the globals anew whenever it
 * is asked. The fixture puts those globals back, since they outlive a test.
 */
#include "panels/player_states.h"

#include <vector>

#include "panels/blessing_icon.h"
#include "panels/capacity.h"
#include "panels/soulpoints.h"
#include "tests/panels/console_scene.h"
#include "tests/panels/skin_calls.h"
#include "world/creature.h"
#include "world/player.h"

class PlayerStates : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearCreatures();
        PlayerID = 0;
    }
    // The creatures and PlayerID are cleared along with the flags, because a creature left under
    // the old number would add its icons to the next row.
    void TearDown() override {
        PlayerStateFlags = 0;
        PlayerBlessings = 0;
        SetPlayerFreeCapacity(0);
        ClearCreatures();
        PlayerID = 0;
        ConsoleScene::TearDown();
    }

    // Goes by the row's own count, so a wrong count shows up as a list that is too long or too
    // short.
    static std::vector<int> shown(CPlayerStates& Row) {
        std::vector<int> Skins;
        for (int Position = 0; Position < Row.getIconCount(); ++Position) Skins.push_back(Row.getIconSkin(Position));
        return Skins;
    }
};

TEST_F(PlayerStates, ConditionsShowInTheirOrderWithTheFightConditionsMergedAndTheRowCut) {
    // Icons come in the row's order and not by bit value: 0x8000 gives 281 and stands before 289,
    // which belongs to the lower bit 0x4000. Two fight conditions never show side by side here:
    // 0x0080 alone gives 287, and with 0x2000 only 288 is left.
    const struct {
        int Flags;
        std::vector<int> Large, Small;
    } Cases[] = {
        {0x0001 | 0x0002, {274, 275}, {274, 275}},
        {0x0080, {287}, {287}},
        {0x0080 | 0x2000, {288}, {288}},
        {0x4000 | 0x8000, {281, 289}, {281, 289}},
        // Eleven conditions: ten fit the large row, nine the small one.
        {0x0001 | 0x0002 | 0x0004 | 0x0200 | 0x0400 | 0x0800 | 0x0100 | 0x8000 | 0x0008 | 0x0010 | 0x0020,
         {274, 275, 276, 277, 278, 279, 280, 281, 282, 283},
         {274, 275, 276, 277, 278, 279, 280, 281, 282}},
    };
    // In the small form, nine steps of 10 after the left margin of 2 end at 92, and 2 more make
    // the width of 94.
    CPlayerStates Large(true), Small(false);
    EXPECT_EQ(Large.getWidth(), 108);
    EXPECT_EQ(Small.getWidth(), 94);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Flags);
        PlayerStateFlags = Case.Flags;
        EXPECT_EQ(shown(Large), Case.Large);
        EXPECT_EQ(shown(Small), Case.Small);
    }
    // Position 9 is the tenth place: the large row has it, while the small row ends at 8 and fails
    // its range check.
    EXPECT_EQ(Large.getIconSkin(9), 283);
    EXPECT_FAILS_WITH(Small.getIconSkin(9), "In(Position, 0, MaxStates-1)");
    // A place inside the row that holds no icon gives skin 0 and does not fail.
    PlayerStateFlags = 0x0001;
    EXPECT_EQ(Large.getIconSkin(1), 0);
}

TEST_F(PlayerStates, SkullAndGuildWarFollowTheOwnCreatureOnlyOnceItExists) {
    PlayerStateFlags = 0x4000;
    CPlayerStates Row(true);
    PlayerID = 0x10000001;
    EXPECT_EQ(shown(Row), std::vector<int>{289});  // not in the world yet
    // From here on PlayerID matches a creature, and its flags add an icon behind that of the
    // condition. The row is the same object as before, so it must look the creature up on each
    // reading.
    TCreature* Player = ReplaceCreature(0, PlayerID);
    Player->PKFlag = 4;
    Player->GUILDFlag = 4;  // a war that ended
    EXPECT_EQ(shown(Row), (std::vector<int>{289, 293}));
    Player->PKFlag = 0;
    Player->GUILDFlag = 1;
    EXPECT_EQ(shown(Row), (std::vector<int>{289, 296}));
}

TEST_F(PlayerStates, TheRowDrawsEachIconInItsPlaceAndNamesTheOneUnderTheMouse) {
    PlayerStateFlags = 0x0002 | 0x0001 | 0x2000;
    CPlayerStates Row(false);
    // Drops what was recorded so far, so that the calls taken below come from this one drawing.
    takeCalls();
    Row.draw(SCREEN_SURFACE, 100, 50);
    const std::vector<TDrawCall> Calls = takeCalls();
    // Icons stand 10 apart, starting 2 right of and 2 below the row's corner: position 2 lands at
    // 100 + 2 + 20 = 122.
    for (const auto& [Position, Skin] : std::vector<std::pair<int, int>>{{0, 274}, {1, 275}, {2, 288}}) {
        SCOPED_TRACE(Skin);
        EXPECT_TRUE(DrewSkin(Calls, Skin, 100 + 2 + 10 * Position, 52));
    }
    // Coordinates are relative to the row. Neighbouring squares share a column, which goes to the
    // earlier icon: x 22 still names the second one and x 23 the third.
    const struct {
        int x, y;
        const char* Tooltip;
    } Cases[] = {
        {2, 2, "You are burning"},
        {12, 12, "You are burning"},  // both edges of the first square: the first icon wins
        {13, 5, "You are poisoned"},
        {22, 7, "You are poisoned"},
        {23, 7, "You may not logout or enter a protection zone"},
        {33, 7, nullptr},  // past the last icon
        {5, 0, nullptr},   // above the row of icons
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.x << "," << Case.y);
        Requests->Tooltips.clear();
        Row.handleMouseIdle(Case.x, Case.y);
        if (Case.Tooltip == nullptr)
            EXPECT_TRUE(Requests->Tooltips.empty());
        else
            EXPECT_EQ(Requests->Tooltips, std::vector<std::string>{Case.Tooltip});
    }
}

TEST_F(PlayerStates, CapacityRoundsHalvesUpAndReadsTheServersNumberUnsigned) {
    // Hundredths become whole units, with a half going up: 12350 is 123.5 and gives 124. The value
    // -1 reads as 4294967295, which is 42949672.95 and gives 42949673; adding 50 in 32 bits before
    // dividing would wrap round and give 0.
    const struct {
        int Hundredths, Shown;
    } Cases[] = {{12350, 124}, {12349, 123}, {0, 0}, {49, 0}, {50, 1}, {-1, 42949673}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hundredths);
        SetPlayerFreeCapacity(Case.Hundredths);
        EXPECT_EQ(CCapacity::getShownCapacity(), Case.Shown);
    }
}

TEST_F(PlayerStates, EachDisplayGivesItsTooltipAndTheHelpOfItsForm) {
    CCapacity LargeCapacity(true), SmallCapacity(false);
    CSoulpoints LargeSoul(true), SmallSoul(false);
    CPlayerStates LargeRow(true), SmallRow(false);
    CBlessingIcon Icon(0, 0, true);
    // Capacity and soul points have a help number for each form, while the row uses 10 for both.
    const struct {
        CGUIComponent* Display;
        int Help;
    } Cases[] = {{&LargeCapacity, 8}, {&SmallCapacity, 9}, {&LargeSoul, 6}, {&SmallSoul, 7},
                 {&LargeRow, 10},     {&SmallRow, 10},     {&Icon, 5}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Help);
        EXPECT_TRUE(Case.Display->handleHelp(1, 1));
        EXPECT_EQ(Requests->HelpContext, Case.Help);
    }
    // Leaves only the four hovers below in the list, which is compared in call order.
    Requests->Tooltips.clear();
    LargeCapacity.handleMouseIdle(1, 1);
    SmallSoul.handleMouseIdle(1, 1);
    Icon.handleMouseIdle(1, 1);
    // The same hover gives a different text after this, and the skin read at the end is that of
    // the expired blessing.
    Icon.setBlessed(false);
    Icon.handleMouseIdle(1, 1);
    EXPECT_EQ(Requests->Tooltips,
              (std::vector<std::string>{
                  "Capacity: The amount of weight you are able to carry.",
                  "Soul Points: Necessary for supply spells, creating runes\nand enchanting. You can regain them by "
                  "killing monsters\nor sleeping in a bed.",
                  "You are blessed with the Adventurer's Blessing.\nYou are protected from any loss in a PvP "
                  "death,\nuntil you reach Level 21 or attack another player.",
                  "The Adventurer's Blessing has expired."}));
    EXPECT_EQ(Icon.getSkin(), 424);
    // Clicks pass through the icon to what lies under it.
    EXPECT_FALSE(Icon.handleLeftButtonDown(1, 1, 0));
}
