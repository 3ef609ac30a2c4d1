#include "panels/skills_window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_parts.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "graphics/font.h"
#include "gui/button.h"
#include "net/message_types.h"
#include "tests/panels/console_scene.h"
#include "world/player.h"

namespace {
// The expected colours for a value equal to its base, above it, below it and at zero.
constexpr TColor PLAIN_COLOUR{176, 176, 176}, ABOVE{68, 173, 37}, BELOW{255, 152, 84}, NONE_LEFT{211, 60, 60};
constexpr int LINE_SPEED = 8;

void SetBars(bool On) {
    Preferences.LevelBar = Preferences.StaminaBar = Preferences.MagLevelBar = Preferences.OfflineTrainingBar = On;
    for (int Skill = 0; Skill < 13; ++Skill) SetSkillBarVisible(Skill, On);
}

// Brings the globals to a neutral state: speed equals its base of 200, so that line is plain, and
// no boost is offered or running. It runs before and after each test, because the tests write
// these values directly.
void ClearPlayerValues() {
    SetPlayerLevel(1, 0, 0);
    SetPlayerMagicLevel(0, 0, 0);
    for (int Skill = 0; Skill < SKILLS; ++Skill) SetPlayerSkill(Skill, 10, 10, 0);
    PlayerSpeed = PlayerBaseSpeed = 200;
    PlayerStamina = 2520;
    PlayerOfflineTraining = 0;
    PlayerRegenerationTime = 0;
    XPBoostOffer = 0;
    XPBoostSeconds = 0;
    for (double& Rate : XPGainRates) Rate = 1;
}
}  // namespace

class SkillsPanel : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearPlayerValues();
        Panel = std::make_unique<CSkillsWindow>();
    }
    void TearDown() override {
        // The panel goes first, while the scene of the base class still stands.
        Panel.reset();
        ClearPlayerValues();
        ConsoleScene::TearDown();
    }
    static int lineHeight() { return GetFontLineHeight(4) + 1; }
    // The fills drawn by one drawing of the panel at (0, 0).
    std::vector<TDrawCall> fills() {
        // Discards earlier calls, so that the result holds the fills of this drawing alone.
        takeCalls();
        Panel->draw(0, 0, 0);
        std::vector<TDrawCall> Result;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::FILL) Result.push_back(Call);
        return Result;
    }

    std::unique_ptr<CSkillsWindow> Panel;
};

TEST_F(SkillsPanel, ExperienceIsLabelledXPFromOneBillion) {
    // The label turns on the experience points and not on the level, which stays at 300:
    // 999,999,999 still has the long label and one point more has the short one.
    SetPlayerLevel(300, 10, 999999999);
    EXPECT_EQ(GetSkillLineInfo(1, true, false).Label, "Experience");
    SetPlayerLevel(300, 10, 1000000000);
    EXPECT_EQ(GetSkillLineInfo(1, true, false).Label, "XP");
    EXPECT_EQ(FormatSkillValue(1, 1000000000), "1,000,000,000");
}

TEST_F(SkillsPanel, AValueIsColouredAndExplainedAgainstItsBase) {
    // The tooltip reads value = base and difference, with the base of 200 set by the fixture. Zero
    // has a colour of its own although it is also below the base, and a value equal to its base
    // has no tooltip.
    const struct {
        int Speed;
        const char* Tooltip;
        TColor Color;
    } Cases[] = {
        {220, "220 = 200+20", ABOVE},
        {180, "180 = 200-20", BELOW},
        {0, "0 = 200-200", NONE_LEFT},
        {200, "", PLAIN_COLOUR},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Speed);
        PlayerSpeed = Case.Speed;
        const TSkillLineInfo Info = GetSkillLineInfo(LINE_SPEED, true, true);
        EXPECT_EQ(Info.Label, "Speed");
        EXPECT_EQ(Info.Tooltip, Case.Tooltip);
        EXPECT_EQ(Info.Color, Case.Color);
    }
    // Lines without a base keep the panel's colour whatever their value.
    SetPlayerHitPoints(0);
    EXPECT_EQ(GetSkillLineInfo(4, true, true).Color, PLAIN_COLOUR);
}

TEST_F(SkillsPanel, ProgressTooltipsNameThePercentLeft) {
    // A progress of -1 stands for none and gives no tooltip, unlike 100, which gives one with 0
    // percent left.
    SetPlayerLevel(8, -1, 4200);
    EXPECT_EQ(GetSkillLineInfo(0, true, true).Tooltip, "");
    SetPlayerLevel(8, 100, 4200);
    EXPECT_EQ(GetSkillLineInfo(0, true, true).Tooltip, "You have 0 percent to go");
    // Both parts appear on separate lines: 45 against its base of 40, then 100 - 30 = 70 percent.
    SetPlayerSkill(2, 45, 40, 30);
    EXPECT_EQ(GetSkillLineInfo(16, true, true).Tooltip, "45 = 40+5\nYou have 70 percent to go");
    EXPECT_EQ(GetSkillLineInfo(16, true, true).Label, "Sword Fighting");
}

TEST_F(SkillsPanel, ValueTextsByLine) {
    const struct {
        int Line;
        std::int64_t Value;
        const char* Text;
    } Cases[] = {
        {23, 0, "0%"},     {23, 10, "+10%"},    {22, 5, "5%"},     {2, 150, "150%"},
        {10, 90, " 1:30"}, {11, 725, " 12:05"}, {9, 330, " 0:05"}, {4, 12345, "12,345"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Line);
        EXPECT_EQ(FormatSkillValue(Case.Line, Case.Value), Case.Text);
    }
    // The expected 225 is (1 + 0.5) * 1.5 = 2.25 in percent; a plain sum of the five rates would
    // give 300.
    XPGainRates[0] = 1, XPGainRates[1] = 0, XPGainRates[2] = 0.5, XPGainRates[3] = 0, XPGainRates[4] = 1.5;
    EXPECT_EQ(GetSkillLineInfo(2, true, false).Value, 225);
}

TEST_F(SkillsPanel, EveryBarAddsNineToTheContentHeight) {
    SetBars(false);
    EXPECT_EQ(Panel->getContentHeight(), 28 * lineHeight());
    // The maximum height is the content height plus a fixed 20.
    EXPECT_EQ(Panel->getMaximumHeight(), 28 * lineHeight() + 20);
    Preferences.LevelBar = true;
    EXPECT_EQ(Panel->getContentHeight(), 28 * lineHeight() + 9);
    // SetBars turns on 17 settings, 4 preferences and 13 skills, but the content grows by only 11
    // bars, or 99.
    SetBars(true);
    EXPECT_EQ(Panel->getContentHeight(), 28 * lineHeight() + 11 * 9);
}

TEST_F(SkillsPanel, ServerValuesOutsideTheirRangeAreDrawnAtTheNearestEnd) {
    SetBars(true);
    // Values and progress are limited when read, not when stored: -40 reads as 0 and 150 as 100. A
    // negative progress such as -7 becomes -1, the mark for no progress, and not 0.
    PlayerSpeed = -40;
    // Set past the setters, which check what the messages bring.
    PlayerSkillValues[0] = -3;
    PlayerSkillProgress[0] = 150;
    PlayerLevelProgress = 250;
    PlayerMagicLevelProgress = -7;
    EXPECT_EQ(GetSkillLineInfo(LINE_SPEED, true, true).Value, 0);
    EXPECT_EQ(GetSkillLineInfo(14, true, true).Value, 0);
    EXPECT_EQ(GetSkillLineInfo(14, true, true).ProgressValue, 100);
    EXPECT_EQ(GetSkillLineInfo(0, true, true).ProgressValue, 100);
    EXPECT_EQ(GetSkillLineInfo(12, true, true).ProgressValue, -1);
    Panel->setSize(176, 2000);
    // Draws while the globals still hold the values out of range, so the drawing has to cope with
    // them too.
    EXPECT_NO_THROW(Panel->draw(0, 0, 0));
}

TEST_F(SkillsPanel, AFullBarFillsItsTroughInTheColourOfItsLine) {
    SetBars(false);
    Preferences.LevelBar = true;
    SetPlayerLevel(8, 100, 4200);
    Panel->setSize(176, 400);
    // This gives 176 - 20 - 12 = 144. A full bar fills 142 of it, one less at either end, and the
    // bar at 50 percent below fills 71.
    const int W = 176 - 2 * 10 - 12;  // the text width
    std::vector<TDrawCall> Fills = fills();
    ASSERT_EQ(Fills.size(), 1u);
    EXPECT_EQ(Fills[0].Target.width, W - 2);
    EXPECT_EQ(Fills[0].Target.height, 3);
    EXPECT_EQ(Fills[0].Color, (TColor{192, 0, 0}));
    // No progress means no fill call at all, rather than one of width zero.
    SetPlayerLevel(8, 0, 4200);
    EXPECT_TRUE(fills().empty());
    // Skill bars are green.
    Preferences.LevelBar = false;
    SetBars(false);
    SetSkillBarVisible(0, true);
    SetPlayerSkill(0, 10, 10, 50);
    Fills = fills();
    ASSERT_EQ(Fills.size(), 1u);
    EXPECT_EQ(Fills[0].Target.width, (W - 2) / 2);
    EXPECT_EQ(Fills[0].Color, (TColor{0, 192, 0}));
}

TEST_F(SkillsPanel, TheHoveredLineShowsItsTooltip) {
    SetBars(false);
    PlayerSpeed = 220;
    Panel->setSize(176, 400);
    // The line's rectangle is read after a drawing, and a height above 0 confirms that the line
    // was visible. The hover point is then derived from it, so the test does not depend on the
    // font's height.
    Panel->draw(0, 0, 0);
    const TRectangle Speed = SkillLineRectangles[LINE_SPEED];
    ASSERT_GT(Speed.height, 0);
    Requests->Tooltips.clear();
    Panel->handleMouseIdle(40, Speed.y + 3);
    ASSERT_FALSE(Requests->Tooltips.empty());
    EXPECT_EQ(Requests->Tooltips.back(), "220 = 200+20");
}

TEST_F(SkillsPanel, TheBoostButtonShowsWhileABoostIsOfferedAndNoneRuns) {
    Panel->setSize(176, 100);
    // The button needs an offer and no running boost. One panel goes through all rows, so the last
    // row checks that the button comes back after it was taken away.
    const struct {
        int Offer, Seconds;
        bool Shown;
    } Cases[] = {{1, 0, true}, {1, 59, false}, {0, 0, false}, {1, 0, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Offer << " " << Case.Seconds);
        XPBoostOffer = static_cast<std::uint8_t>(Case.Offer);
        XPBoostSeconds = Case.Seconds;
        Panel->draw(0, 0, 0);
        EXPECT_EQ(Panel->hasChild(Panel->getXPBoostButton()), Case.Shown);
    }
    // Scrolled away, line 3 is no longer drawn: the button goes with it.
    for (int Turn = 0; Turn < 20; ++Turn) Panel->handleMouseWheel(100, 50, 2);
    ASSERT_GT(Panel->getScrollValue(), 4 * lineHeight() + 10);
    Panel->draw(0, 0, 0);
    EXPECT_FALSE(Panel->hasChild(Panel->getXPBoostButton()));
}

// The message names the panel by its content-window number: the panel may be gone when the menu is built.
TEST_F(SkillsPanel, ARightClickAsksForTheSkillsMenuWithThePanelsNumber) {
    Panel->setSize(176, 100);
    EXPECT_TRUE(Panel->handleRightButtonUp(30, 30, 0));
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, SKILLS_CONTEXT_MENU);
    EXPECT_EQ(GetControlMessageQueue().peek().Data1.number(), SKILLS_WINDOW);
    // Valid line numbers end at 27, which matches the 28 line heights of the content.
    EXPECT_FAILS_WITH(GetSkillsWindowLine(28), "In(Index, 0, SKILLSWINDOW_LINES - 1)");
}
