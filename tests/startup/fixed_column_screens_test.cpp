// The fixed column in the demo world: the combat buttons follow the fight settings the server sends at world entry
// and send the player's changes, the store link lights the store button and serves the next opening, and
// screenshots on each engine of the status strip, the button strip and the premium panel are for a person to look at.
#include <SDL.h>

#include <string>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "chat/premium.h"
#include "gui/button.h"
#include "gui/check_button.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "panels/button_window.h"
#include "panels/combat_button_window.h"
#include "panels/premium_window.h"
#include "panels/status_window.h"
#include "panels/store_button_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/support.h"

namespace {
enum { OFFENSIVE, BALANCED, DEFENSIVE, STAND, CHASE, DOVE, WHITE_HAND };

class TFixedColumnScreens : public TDemoSession {
protected:
    // The small inventory, whose combat block and store strip the tests use.
    void placeCombatAndStore() {
        MainWindow->minimizeInventory(false);
        ASSERT_NE(MainWindow->getFixedColumn()->findContentWindow(SMALL_INVENTORY_WINDOW), nullptr);
        ASSERT_NE(OnScreen<CCombatButtonWindow>(), nullptr);
        ASSERT_NE(OnScreen<CStoreButtonWindow>(), nullptr);
    }
    bool Logged(const std::string& Text) const { return Server->log().find(Text) != std::string::npos; }
    void click(CGUIComponent* Component) {
        int x = 0, y = 0;
        Middle(Component, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
    }
};

TEST_F(TFixedColumnScreens, CombatButtonsAndStoreButtonFollowTheServer) {
    startServerAndClient({"--store-link", "2"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    placeCombatAndStore();
    ASSERT_FALSE(HasFatalFailure());

    // Defensive, chase, secure mode off and White Hand, as the server set them at world entry.
    CCombatButtonWindow* Block = OnScreen<CCombatButtonWindow>();
    ASSERT_TRUE(
        Driver->waitUntil([&] { return Block->getAttackGroup().Selected == Block->getButton(DEFENSIVE); }, PASS_LIMIT));
    EXPECT_EQ(Block->getChaseGroup().Selected, Block->getButton(CHASE));
    EXPECT_TRUE(Block->getSecureButton()->Checked);
    EXPECT_EQ(Block->getExpertGroup().Selected, Block->getButton(WHITE_HAND));
    click(Block->getButton(OFFENSIVE));
    EXPECT_TRUE(Driver->waitUntil([&] { return Logged("CSETTACTICS attack=1 chase=1 secure=0 pvp=1"); }, PASS_LIMIT));

    // The store link lights the store button; the next opening asks for its kind, the one after for the default.
    CStoreButtonWindow* Strip = OnScreen<CStoreButtonWindow>();
    ASSERT_TRUE(Driver->waitUntil([&] { return Strip->isHighlighted(); }, 10 * PASS_LIMIT));
    click(Strip->getStoreButton());
    EXPECT_TRUE(Driver->waitUntil([&] { return Logged("COPENSHOP service=3"); }, PASS_LIMIT));
    EXPECT_FALSE(Strip->isHighlighted());
}

TEST_F(TFixedColumnScreens, ShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--vip-login", "3600", "--store-link", "1"});
        ASSERT_FALSE(HasFatalFailure());
        placeCombatAndStore();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil(
            [] { return OnScreen<CStoreButtonWindow>()->isHighlighted() && OnScreen<CStatusWindow>() != nullptr; },
            10 * PASS_LIMIT));
        TPremiumManager::getInstance()->setTriggers({PREMIUM_TRIGGER_EXPIRY, PREMIUM_TRIGGER_NEW_AREAS});
        MainWindow->openPremiumWindow();
        auto* Premium = OnScreen<CPremiumWindow>();
        ASSERT_NE(Premium, nullptr);
        if (Premium->isMinimized()) Premium->handleEvent(CONTENT_WINDOW_TOGGLE_MINIMIZED);
        MainWindow->getFreeColumn()->rearrange(STRATEGY_RESTACK, nullptr);
        MainWindow->openContentWindow(SKILLS_WINDOW);
        ASSERT_TRUE(Driver->runPasses(3));
        EXPECT_TRUE(Driver->screenshot("fixed_column_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
