/*
 * Checks the block of combat buttons against the settings behind them. Settings reach the block
 * through updateExpertButtons, which selects the matching buttons; clicks go the other way,
 * changing the settings and sending one tactics message, or none if the mode is refused or
 * unchanged. Preferences and the expert mode are global, so tests set them before they build or
 * update the block.
 */
#include "panels/combat_button_window.h"

#include <memory>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/market_state.h"
#include "chat/status_line.h"
#include "gui/check_button.h"
#include "net/effect_handlers.h"
#include "net/game_login.h"
#include "net/message_types.h"
#include "tests/panels/console_scene.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr std::uint32_t OWN_ID = 0x10000001;
// The order is that of the numbers getButton takes. The last four are the expert modes, with dove
// as mode 0, white hand as 1 and yellow hand as 2.
enum { OFFENSIVE, BALANCED, DEFENSIVE, STAND, CHASE, DOVE, WHITE_HAND, YELLOW_HAND, RED_FIST };
using TBytes = std::vector<std::uint8_t>;
}  // namespace

class CombatBlock : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ExpertPvPMode = 0;
        ShowExpertButtons = false;
        // Any vocation but 0 will do: without one, the expert modes other than dove are refused.
        PlayerVocation = 1;
        SetStatusMessage(nullptr);
    }
    void TearDown() override {
        Block.reset();
        ExpertPvPMode = 0;
        ShowExpertButtons = false;
        ExpertPvPAllowed = false;
        PlayerVocation = 0;
        PlayerID = 0;
        ClearCreatures();
        ConsoleScene::TearDown();
    }
    void build(bool Large) { Block = std::make_unique<CCombatButtonWindow>(nullptr, Large); }
    // A press and release in the middle of a child.
    void click(CGUIComponent* Button) {
        const TRectangle R = Button->getRect();
        Block->handleMouseMove(R.x + R.width / 2, R.y + R.height / 2);
        Block->handleLeftButtonDown(R.x + R.width / 2, R.y + R.height / 2, 0);
        Block->handleMouseMove(R.x + R.width / 2, R.y + R.height / 2);
        Block->handleLeftButtonUp(R.x + R.width / 2, R.y + R.height / 2, 0);
    }
    CGUIButton* selected(const TRadioButtonGroup& Group) { return Group.Selected; }

    std::unique_ptr<CCombatButtonWindow> Block;
};

TEST_F(CombatBlock, ServerSettingsSelectTheButtonsShownOrNotAndAClickSendsTheChange) {
    for (const bool Shown : {false, true}) {
        for (const bool Large : {true, false}) {
            SCOPED_TRACE(std::string(Shown ? "shown" : "hidden") + (Large ? " large" : " small"));
            ShowExpertButtons = Shown;
            ExpertPvPMode = 0;
            // The block is built with values other than those set below, so the selections checked
            // afterwards must come from the update.
            Preferences.AttackMode = 2;
            Preferences.ChaseMode = 0;
            Preferences.SecureMode = true;
            build(Large);
            Preferences.AttackMode = 3;
            Preferences.ChaseMode = 1;
            Preferences.SecureMode = false;
            ExpertPvPMode = 1;
            Block->updateExpertButtons();
            EXPECT_EQ(selected(Block->getAttackGroup()), Block->getButton(DEFENSIVE));
            EXPECT_EQ(selected(Block->getChaseGroup()), Block->getButton(CHASE));
            EXPECT_EQ(selected(Block->getExpertGroup()), Block->getButton(WHITE_HAND));
            // The button shows the opposite of the preference: it is checked when SecureMode is
            // false.
            EXPECT_TRUE(Block->getSecureButton()->Checked);
            // Hidden expert buttons are not children of the block, yet their group keeps the right
            // selection, as the check of WHITE_HAND shows in both cases.
            EXPECT_EQ(Block->hasChild(Block->getButton(RED_FIST)), Shown);
            Sent.clear();
            click(Block->getButton(OFFENSIVE));
            ASSERT_EQ(Sent.size(), 1u);
            // After the type come attack, chase, secure and expert mode. The click changes attack
            // from 3 to 1 and the other settings go along as they are: chase 1, secure 0, expert
            // 1.
            EXPECT_EQ(Sent[0], (TBytes{CSETTACTICS, 1, 1, 0, 1}));
            EXPECT_EQ(Preferences.AttackMode, 1);
        }
    }
}

TEST_F(CombatBlock, RefusedExpertModesRestoreTheSelectionAndSendNothing) {
    ShowExpertButtons = true;
    build(true);
    PlayerVocation = 0;
    Sent.clear();
    click(Block->getButton(WHITE_HAND));
    EXPECT_STREQ(GetStatusMessage(), "Sorry, only dove mode allowed without a vocation.");
    EXPECT_EQ(selected(Block->getExpertGroup()), Block->getButton(DOVE));
    EXPECT_EQ(ExpertPvPMode, 0);

    PlayerVocation = 2;
    ClearCreatures();
    TCreature* Self = ReplaceCreature(0, OWN_ID);
    Self->CreatureID = OWN_ID;
    // This flag on the player's own creature, found by PlayerID, is what makes the red fist be
    // refused.
    Self->PKFlag = 5;
    PlayerID = OWN_ID;
    ExpertPvPMode = 1;
    // Selects the white hand to match mode 1, so the refusal below has to return to the previous
    // choice and not simply to dove.
    Block->updateExpertButtons();
    click(Block->getButton(RED_FIST));
    EXPECT_STREQ(GetStatusMessage(), "Sorry, not possible due to excessive player killing.");
    EXPECT_EQ(selected(Block->getExpertGroup()), Block->getButton(WHITE_HAND));
    EXPECT_EQ(ExpertPvPMode, 1);
    // Sent was last cleared before the first refusal, so this covers both.
    EXPECT_TRUE(Sent.empty());

    // The same player killing flag does not stop the yellow hand, which goes out as mode 2 in the
    // last byte.
    click(Block->getButton(YELLOW_HAND));
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].back(), 2);
}

TEST_F(CombatBlock, HidingTheExpertButtonsFallsBackToDoveOnlyWhenAnotherModeWasOn) {
    build(true);
    ExpertPvPAllowed = true;
    struct TCase {
        int Mode;
        std::size_t Messages;
    };
    for (const TCase Case : {TCase{2, 1}, TCase{0, 0}}) {
        SCOPED_TRACE(Case.Mode);
        ShowExpertButtons = false;
        ExpertPvPMode = Case.Mode;
        // Brings the block in line with the hidden state set above, so that the first click on the
        // toggle shows the buttons and the second hides them.
        Block->updateExpertButtons();
        click(Block->getExpertToggle());
        EXPECT_TRUE(ShowExpertButtons);
        EXPECT_TRUE(Block->hasChild(Block->getButton(DOVE)));
        EXPECT_NE(Block->getExpertRect().width, 0);
        // Counts just what hiding sends, not what showing may have sent.
        Sent.clear();
        click(Block->getExpertToggle());
        EXPECT_FALSE(ShowExpertButtons);
        EXPECT_FALSE(Block->hasChild(Block->getButton(DOVE)));
        EXPECT_EQ(Block->getExpertRect().width, 0);
        // Hiding while mode 2 is on falls back to dove and must tell the server. With mode 0
        // nothing changes and nothing is sent.
        ASSERT_EQ(Sent.size(), Case.Messages);
        if (Case.Messages == 1) {
            EXPECT_EQ(Sent[0], (TBytes{CSETTACTICS, 2, 0, 1, 0}));
        }
        EXPECT_EQ(ExpertPvPMode, 0);
    }
}
