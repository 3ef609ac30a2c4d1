// The battle list, the automap and the VIP list in the demo world: what the server sends shows in them, a click on a
// battle row attacks, and screenshots on each engine are for a person to look at.
#include <SDL.h>

#include <algorithm>
#include <string>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/preferences.h"
#include "chat/buddy_list.h"
#include "panels/attack_window.h"
#include "panels/automap_display.h"
#include "panels/automap_window.h"
#include "panels/buddylist_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/support.h"
#include "tools/testserver/containers_trade.h"
#include "tools/testserver/demo_map.h"
#include "tools/testserver/player_data.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player.h"

namespace {
constexpr std::uint32_t MOLE = DEMO_FIRST_MONSTER_ID, SLIME = MOLE + 1, GUIDE = MOLE + 3;

bool Listed(std::uint32_t ID) {
    const int Count = CountCreaturesInView();
    for (int Row = 0; Row < Count; ++Row)
        if (GetCreatureByIndex(Row)->CreatureID == ID) return true;
    return false;
}

int RowOf(std::uint32_t ID) {
    const int Count = CountCreaturesInView();
    for (int Row = 0; Row < Count; ++Row)
        if (GetCreatureByIndex(Row)->CreatureID == ID) return Row;
    return -1;
}

class TSidePanelScreens : public TDemoSession {
protected:
    // The VIP and battle windows open, and both VIPs arrived.
    void openPanels() {
        // The window is at its least size: the small inventory leaves the free column room for both, and the
        // battle list, coming below the VIP list, takes what room is left.
        MainWindow->minimizeInventory(false);
        // An earlier run's windows and their kept heights make way for new ones of the heights of their contents.
        MainWindow->closeContentWindow(BATTLE_WINDOW);
        MainWindow->closeContentWindow(VIP_WINDOW);
        Preferences.ContentWindow.clear();
        MainWindow->openContentWindow(VIP_WINDOW);
        MainWindow->openContentWindow(BATTLE_WINDOW);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                return OnScreen<CAttackWindow>() != nullptr && OnScreen<CBuddylistWindow>() != nullptr &&
                       GetBuddyList().getNumberOfShownBuddies() == 2;
            },
            PASS_LIMIT));
    }
    void TearDown() override {
        TDemoSession::TearDown();
        for (const TDemoBuddy& Buddy : DEMO_BUDDIES) GetBuddyList().removeBuddy(Buddy.CharacterID);
    }
};

TEST_F(TSidePanelScreens, BattleListAutomapAndVIPListFollowTheServer) {
    startServerAndClient({"--vip-away", "4", "--vip-login", "3600", "--fast-steps"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    openPanels();
    ASSERT_FALSE(HasFatalFailure());

    // Both VIPs with the states the server sent.
    const TBuddyData& Brina = GetBuddyList().findBuddy(DEMO_BUDDIES[0].CharacterID);
    const TBuddyData& Cora = GetBuddyList().findBuddy(DEMO_BUDDIES[1].CharacterID);
    EXPECT_EQ(Brina.getState(), BUDDYSTATE_OFFLINE);
    EXPECT_EQ(GetBuddyNameColor(Brina), (TColor{248, 96, 96}));
    EXPECT_EQ(Cora.getState(), BUDDYSTATE_ONLINE);

    // The monsters near the start and Bob beside it; the guide stands too far east.
    ASSERT_TRUE(Driver->waitUntil([] { return Listed(MOLE) && Listed(SLIME) && Listed(DEMO_BOB_ID); }, PASS_LIMIT));
    EXPECT_FALSE(Listed(GUIDE));

    // A left click on the mole's row attacks it; the server logs the attack.
    CAttackWindow* Battle = OnScreen<CAttackWindow>();
    int x = 40, y = RowOf(MOLE) * 22 + 8;
    ToWindow(Battle, x, y);
    Driver->click(SDL_BUTTON_LEFT, x, y);
    const std::string Attack = "CATTACK creature=" + std::to_string(MOLE);
    EXPECT_TRUE(Driver->waitUntil([&] { return Server->log().find(Attack) != std::string::npos; }, PASS_LIMIT));
    EXPECT_EQ(AttackTargetID, MOLE);

    // The automap holds the server's mark at the crossroads, under the mark's pixel of the picture.
    CAutomapWindow* Automap = OnScreen<CAutomapWindow>();
    ASSERT_NE(Automap, nullptr);
    ASSERT_TRUE(Driver->runPasses(2));
    int px = 0, py = 0, pz = 0;
    GetMapCenter(px, py, pz);
    const int Zoom = Automap->Zoom;
    const TAutomapMark Mark =
        Automap->getDisplay()->getMarkAt(53 + (DEMO_MARK_X - px) * Zoom / 2, 53 + (DEMO_MARK_Y - py) * Zoom / 2);
    EXPECT_STREQ(Mark.Text, "Crossroads");

    // The VIP online at world entry goes offline after a while, and comes back.
    ASSERT_TRUE(Driver->waitUntil([&] { return Cora.getState() == BUDDYSTATE_OFFLINE; }, 20 * PASS_LIMIT));
    ASSERT_TRUE(Driver->waitUntil([&] { return Cora.getState() == BUDDYSTATE_ONLINE; }, 20 * PASS_LIMIT));
    EXPECT_EQ(GetBuddyNameColor(Cora), (TColor{248, 248, 248}));  // just logged in

    // The player walks east toward the guide: the guide comes into the list, and the slime, left behind in the
    // west, drops out of it while the client still knows it.
    walkTo(DEMO_ORIGIN_X + 21, DEMO_ORIGIN_Y + 10);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(
        Driver->waitUntil([] { return Listed(GUIDE) && !Listed(SLIME) && GetCreature(SLIME) != nullptr; }, PASS_LIMIT));
}

TEST_F(TSidePanelScreens, ShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--vip-login", "3600", "--fast-steps"});
        ASSERT_FALSE(HasFatalFailure());
        openPanels();
        ASSERT_FALSE(HasFatalFailure());
        // Near the guide, with the mole and the crossroads' mark in view.
        walkTo(DEMO_ORIGIN_X + 21, DEMO_ORIGIN_Y + 10);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil([] { return Listed(MOLE) && Listed(GUIDE); }, PASS_LIMIT));
        OnScreen<CAutomapWindow>()->handleEvent(AUTOMAP_ZOOM_IN);  // two pixels a field: the cross beside the mark
        ASSERT_TRUE(Driver->runPasses(3));
        EXPECT_TRUE(Driver->screenshot("side_panels_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
