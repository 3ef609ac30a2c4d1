#include "panels/cooldown_bar.h"

#include <cstdint>
#include <string>
#include <utility>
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

// The time a drawn icon names is exactly the first at which it looks different: its bar's length, or the running
// skin giving way to the ended one. Checked against every millisecond, for cooldowns that start ahead, are running,
// end now, have ended, last no time, or run longer than their bar has pixels.
TEST_F(CooldownBar, AnIconNamesTheFirstTimeItLooksDifferent) {
    struct {
        std::int64_t Start, End;
    } Cooldowns[] = {{1000, 3000}, {1000, 1015}, {1000, 1001}, {1000, 1000}, {1000, 4000}, {1000, 1033}};
    auto Look = [](std::int64_t Start, std::int64_t End, std::int64_t Now) {
        return std::make_pair(CCooldownBarWindow::remainingLength(Start, End, Now), End < Now);
    };
    for (const auto& Cooldown : Cooldowns) {
        SCOPED_TRACE(std::to_string(Cooldown.Start) + " to " + std::to_string(Cooldown.End));
        for (std::int64_t Now = Cooldown.Start - 5; Now <= Cooldown.End + 5; ++Now) {
            std::int64_t Changed = Now + 1;
            while (Changed <= Cooldown.End + 10 && Look(Cooldown.Start, Cooldown.End, Changed) ==
                                                       Look(Cooldown.Start, Cooldown.End, Now))
                ++Changed;
            const std::int64_t Expected = Changed > Cooldown.End + 10 ? INT64_MAX : Changed;
            ASSERT_EQ(CCooldownBarWindow::nextLookChange(Cooldown.Start, Cooldown.End, Now), Expected) << Now;
        }
    }
}
