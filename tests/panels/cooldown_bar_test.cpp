#include "panels/cooldown_bar.h"

#include <string>
#include <vector>

#include "gui/skin.h"
#include "tests/panels/console_scene.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr int LIGHT_HEALING = 1;         // has an icon
constexpr int INTENSE_HEALING_RUNE = 4;  // has none
constexpr TColor WHITE{255, 255, 255}, BLACK{0, 0, 0};
}  // namespace

class CooldownBar : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearCreatures();
        Bar.setSize(400, 30);
    }
    void TearDown() override {
        ClearCreatures();
        ConsoleScene::TearDown();
    }
    std::vector<TDrawCall> draw() {
        takeCalls();
        Bar.draw(SCREEN_SURFACE, 0, 0);
        return takeCalls();
    }
    // Whether skin Skin was drawn as the icon at Position: a copy from the skin's corner to the icon's corner.
    static bool hasIcon(const std::vector<TDrawCall>& Calls, int Position, int Skin) {
        for (const TDrawCall& Call : Calls)
            if (Call.Kind == EDrawCall::COPY && Call.Target.x == Position + 1 && Call.Target.y == 3 + 1 &&
                Call.SourceX == Skins[Skin].x && Call.SourceY == Skins[Skin].y)
                return true;
        return false;
    }
    static std::vector<TDrawCall> progress(const std::vector<TDrawCall>& Calls, int Position) {
        std::vector<TDrawCall> Lines;
        for (const TDrawCall& Call : Calls)
            if (Call.Kind == EDrawCall::HORIZONTAL_LINE && Call.Target.y == 3 + 21 && Call.Target.x >= Position &&
                Call.Target.x < Position + 22)
                Lines.push_back(Call);
        return Lines;
    }

    CCooldownBarWindow Bar;
};

TEST_F(CooldownBar, AGroupCooldownHalfWayShowsTheRunningSkinWithHalfItsBarWhite) {
    SetSpellGroupDelay(2, 2000);  // "Healing", the second icon
    Clock->advanceMilliseconds(1000);
    std::vector<TDrawCall> Calls = draw();
    EXPECT_TRUE(hasIcon(Calls, 3, 330));   // "Attack" has no cooldown: its ended skin
    EXPECT_TRUE(hasIcon(Calls, 28, 333));  // "Healing" runs
    const std::vector<TDrawCall> Bar = progress(Calls, 28);
    ASSERT_EQ(Bar.size(), 2u);
    EXPECT_EQ(Bar[0].Target, (TRectangle{29, 24, 10, 1}));
    EXPECT_EQ(Bar[0].Color, WHITE);
    EXPECT_EQ(Bar[1].Target, (TRectangle{39, 24, 10, 1}));
    EXPECT_EQ(Bar[1].Color, BLACK);
    Clock->advanceMilliseconds(1001);
    Calls = draw();
    EXPECT_TRUE(hasIcon(Calls, 28, 332));
    const std::vector<TDrawCall> Ended = progress(Calls, 28);
    ASSERT_EQ(Ended.size(), 1u);
    EXPECT_EQ(Ended[0].Target, (TRectangle{29, 24, 20, 1}));
    EXPECT_EQ(Ended[0].Color, BLACK);
}

TEST_F(CooldownBar, ASpellsTooltipNamesItsWholeCooldownInSecondsAndAnEndedSpellGoes) {
    SetSpellDelay(INTENSE_HEALING_RUNE, 60000);  // no icon: takes no place
    SetSpellDelay(LIGHT_HEALING, 30500);
    Clock->advanceMilliseconds(20000);
    std::vector<TDrawCall> Calls = draw();
    const int SpellsStart = 3 + 4 * 25 + 2 + 3;
    EXPECT_TRUE(hasIcon(Calls, SpellsStart, 343));
    // The tooltip counts the entries by position, whether they have an icon or not.
    Bar.handleMouseIdle(SpellsStart + 25 + 5, 10);
    Bar.handleMouseIdle(SpellsStart + 5, 10);
    Bar.handleMouseIdle(SpellsStart + 23, 10);  // the gap after the first icon: nothing new
    Bar.handleMouseIdle(28 + 5, 10);
    EXPECT_EQ(Requests->Tooltips, (std::vector<std::string>{"Light Healing (30 sec. cooldown)",
                                                            "Intense Healing Rune (60 sec. cooldown)", "Healing"}));
    Clock->advanceMilliseconds(10501);
    draw();
    ASSERT_EQ(SpellDelays.size(), 1u);
    EXPECT_EQ(SpellDelays.front().Spell, INTENSE_HEALING_RUNE);
}
