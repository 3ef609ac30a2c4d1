/*
 * Checks the wiring that InstallLayerHooks puts between the lower layers and the screen: what the
 * world and the session report has to reach the chat, the status line, the window title and the
 * main window. The tests call a hook, or a function that ends in one, and then look at the part
 * that should have changed. Posted control messages take effect only when a game step runs. The
 * hooks, MainWindow, the preferences, the skins and the message queue are global, so the tests set
 * up what they need and put back what would disturb the next one.
 */
#include "startup/start_up.h"

#include <memory>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "app/window_title.h"
#include "chat/premium.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/text_buffer.h"
#include "graphics/font.h"
#include "gui/dialog_window.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/connection_state.h"
#include "net/session_hooks.h"
#include "foundation/clock.h"
#include "panels/button_window.h"
#include "panels/combat_button_window.h"
#include "panels/fixed_column_panels.h"
#include "platform/wall_clock.h"
#include "tests/gui/fixed_font.h"
#include "tests/support/support.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player.h"
#include "world/world_hooks.h"

namespace {
class TLayerHooks : public ::testing::Test {
protected:
    // The clock reads WallSeconds at each call, so a test can reckon premium times from a fixed
    // "now".
    void SetUp() override {
        InstallLayerHooks();
        SetWallClockForTests([this] { return WallSeconds; });
    }
    void TearDown() override {
        // The clock's function holds a pointer to this fixture and has to go before the fixture
        // does. The hooks are emptied too, so that no later test runs on this wiring by accident.
        SetWallClockForTests(nullptr);
        WorldHooks() = TWorldHooks();
        SessionHooks() = TSessionHooks();
    }

    std::int64_t WallSeconds = 1'700'000'000;
};
}  // namespace

// The first notice comes while the talk is shut down and is dropped, not kept for later: after
// InitTalk the tab holds exactly one line, the second notice.
TEST_F(TLayerHooks, WorldNoticesGoToTheServerMessagesTabOnceItExists) {
    ExitTalk();
    WorldHooks().ShowNotice("lost before the game screen");
    InitTalk();
    WorldHooks().ShowNotice("Map file 'x' was corrupted!");
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    ASSERT_EQ(Buffer->getLineCount(), 1);
    EXPECT_STREQ(Buffer->seekLine(0)->getText(), "Map file 'x' was corrupted!");
    ExitTalk();
}

TEST_F(TLayerHooks, WorldStatusMessagesShowOnTheStatusLine) {
    WorldHooks().ShowStatusMessage("Sorry, not possible.");
    EXPECT_STREQ(GetStatusMessage(), "Sorry, not possible.");
    EXPECT_EQ(GetStatusMessageTicks(), 50);
    // The status message is global and would otherwise still be there for the next test.
    SetStatusMessage(nullptr);
}

// What stays of the player is the ID alone: the creature entries of both the monster and the
// player are gone after entering, while GetPlayerID still answers.
TEST_F(TLayerHooks, TheSessionClearsTheGameScreenButKeepsThePlayer) {
    constexpr std::uint32_t PLAYER = 0x10000001, MONSTER = 0x40000001;
    InitMap();
    ClearCreatures();
    PlayerID = PLAYER;
    ReplaceCreature(0, PLAYER);
    ReplaceCreature(0, MONSTER);
    EnterGameScreenOfSession();
    EXPECT_TRUE(IsGameScreenEntered());
    EXPECT_EQ(GetCreature(MONSTER), nullptr);
    EXPECT_EQ(GetCreature(PLAYER), nullptr);
    EXPECT_EQ(GetPlayerID(), PLAYER);
    LeaveGameScreenOfSession();
    EXPECT_FALSE(IsGameScreenEntered());
    // Messages left in the queue would be handled by the next test that runs a game step.
    GetControlMessageQueue().clear();
    PlayerID = 0;
    ClearMap();
}

TEST_F(TLayerHooks, TheSessionNamesTheCharacterInTheTitle) {
    AnnounceCharacterName("Hero");
    EXPECT_EQ(GetWindowTitle(), "Olvek - Hero");
    AnnounceCharacterName("");
    EXPECT_EQ(GetWindowTitle(), "Olvek");
}

// Two conditions are tried one after the other, a main window that has entered the game screen and
// a connection that is far enough. Only with both does the same call, SetPlayerPremium(0, 0), open
// the reminder.
TEST_F(TLayerHooks, PremiumUpdatesTheReminderOnceTheGameIsConnected) {
    InitSkins();
    InitGUILayout();
    InstallFixedFontMetrics();  // the console measures its captions
    Preferences.OpenDialogs.clear();
    CMainWindow Window(800, 600);
    Window.setGameMode(true);
    MainWindow = &Window;
    SetConnectionState(CONNECTED_ADMIN);
    SetPlayerPremium(0, 0);
    EXPECT_FALSE(Window.isPremiumWindowOpen());  // the main window is not set up
    Window.GameScreenEntered = true;
    SetPlayerPremium(0, 0);
    EXPECT_FALSE(Window.isPremiumWindowOpen());  // not connected far enough
    SetConnectionState(CONNECTED_PENDING);
    SetPlayerPremium(0, 0);
    EXPECT_TRUE(Window.isPremiumWindowOpen());  // a free account is reminded
    SetPlayerPremium(1, static_cast<std::uint32_t>(WallSeconds + 30 * 86400));
    EXPECT_FALSE(Window.isPremiumWindowOpen());  // plenty of premium left
    // 3 * 86400 + 86399 is 345,599 seconds, one short of 4 days, so it counts as 3 whole days: the
    // last second at which the reminder must show.
    SetPlayerPremium(1, static_cast<std::uint32_t>(WallSeconds + 3 * 86400 + 86399));
    EXPECT_TRUE(Window.isPremiumWindowOpen());  // fewer than 4 whole days
    SetPlayerPremium(1, 0);
    EXPECT_FALSE(Window.isPremiumWindowOpen());  // a gratis premium is never reminded
    // Window is a local of this test, so the global pointer must not outlive it.
    MainWindow = nullptr;
    SetConnectionState(OFFLINE);
    Skins.reset();
    ExitFonts();
}

TEST_F(TLayerHooks, ThePremiumManagerAndThePlayerDataReachTheMainWindow) {
    InitSkins();
    InitGUILayout();
    InstallFixedFontMetrics();
    Preferences.OpenDialogs.clear();
    SessionHooks().UnjustPointsChanged();  // without a main window: nothing
    TPremiumManager::getInstance()->setStoreDeepLink(2);
    // Without a main window to lead to, the link's target is not taken over.
    EXPECT_NE(TPremiumManager::getInstance()->getDeepLinkTarget(), 2);
    CMainWindow Window(800, 600);
    Window.setGameMode(true);
    MainWindow = &Window;
    TPremiumManager::getInstance()->setStoreDeepLink(3);
    EXPECT_EQ(Window.getPremiumHighlightDuration(), 600000u);
    TPremiumManager::getInstance()->setTriggers({1, 2});
    SessionHooks().UnjustPointsChanged();

    // The reminder's button of a free account turns the highlight off and on.
    PlayerPremium = 0;
    // The post only queues the message; the step after it carries it out. The first turns the
    // running highlight off, the second turns it on with 5000, not with the 600000 of the deep
    // link.
    PostControlMessage(PREMIUM_HIGHLIGHT, 0, 0);
    RunGameStepOfSession();
    EXPECT_EQ(Window.getPremiumHighlightDuration(), 0u);
    PostControlMessage(PREMIUM_HIGHLIGHT, 0, 0);
    RunGameStepOfSession();
    EXPECT_EQ(Window.getPremiumHighlightDuration(), 5000u);
    MainWindow = nullptr;
    GetControlMessageQueue().clear();
    Skins.reset();
    ExitFonts();
}

namespace {
// The game screen of a main window built with the program's wiring, with its button strip.
class TFixedColumnWiring : public TLayerHooks {
protected:
    // The order counts: the hooks, skins, layout and font metrics have to be there before the main
    // window is built, since its panels are made and measured with them.
    void SetUp() override {
        TLayerHooks::SetUp();
        InitSkins();
        InitGUILayout();
        InstallFixedFontMetrics();
        Preferences.OpenDialogs.clear();
        Window = std::make_unique<CMainWindow>(800, 600);
        Window->setGameMode(true);
        MainWindow = Window.get();
        Strip = dynamic_cast<CButtonWindow*>(Window->getFixedColumn()->findContentWindow(BUTTON_WINDOW));
        // Ends the set-up when the strip is missing, so no test body runs with a null Strip.
        ASSERT_NE(Strip, nullptr);
    }
    // Goes backwards: the global pointer is cleared first, then the window is destroyed while its
    // skins and fonts still exist, and the hooks go last.
    void TearDown() override {
        MainWindow = nullptr;
        GetControlMessageQueue().clear();
        Window.reset();
        Skins.reset();
        ExitFonts();
        TLayerHooks::TearDown();
    }

    std::unique_ptr<CMainWindow> Window;
    CButtonWindow* Strip = nullptr;
};
}  // namespace

// An event opens its panel and the same event closes it again. The strip takes over the state in
// updatePressedLooks, so that call has to come before each look. Button 1, whose panel was not
// opened, shows that the others are not pressed along with it.
TEST_F(TFixedColumnWiring, TheButtonStripShowsTheOpenSidePanelsPressed) {
    Window->handleEvent(14);   // the skills button
    Window->handleEvent(603);  // the unjustified points button
    Strip->updatePressedLooks();
    EXPECT_TRUE(Strip->showsOpen(0));
    EXPECT_FALSE(Strip->showsOpen(1));
    EXPECT_TRUE(Strip->showsOpen(3));
    Window->handleEvent(14);
    Strip->updatePressedLooks();
    EXPECT_FALSE(Strip->showsOpen(0));
}

// BlinkUntil is a point in time, so the time left is reckoned against the clock. The lower bounds
// allow the test up to a second between the step and the look: 29,000 to 30,000 for the quest log,
// 9,000 to 10,000 for the chase button.
TEST_F(TFixedColumnWiring, TutorialHintsLightTheQuestLogAndChaseButtonsForTheirTimes) {
    CCombatButtonWindow* Block = nullptr;
    ForEachPanel<CCombatButtonWindow>(Window->getFixedColumn(), [&Block](CCombatButtonWindow* Found) { Block = Found; });
    ASSERT_NE(Block, nullptr);
    constexpr int CHASE_BUTTON = 4;

    PostControlMessage(TUTORIAL_HINT, 3, 0);  // "Quest Log"
    RunGameStepOfSession();
    const std::int64_t QuestLogLeft = Strip->getQuestLogButton()->BlinkUntil - GetMilliseconds();
    EXPECT_GT(QuestLogLeft, 29000);
    EXPECT_LE(QuestLogLeft, 30000);
    // The first hint must leave the other button alone; 0 means it was never lit.
    EXPECT_EQ(Block->getButton(CHASE_BUTTON)->BlinkUntil, 0);

    PostControlMessage(TUTORIAL_HINT, 18, 0);  // the chase button
    RunGameStepOfSession();
    const std::int64_t ChaseLeft = Block->getButton(CHASE_BUTTON)->BlinkUntil - GetMilliseconds();
    EXPECT_GT(ChaseLeft, 9000);
    EXPECT_LE(ChaseLeft, 10000);
}

// A plain TEST without the fixture, so nothing installs the hooks. Each call must fail with the
// name of the hook it lacks instead of passing in silence.
TEST(LayerHooksMissing, AreTheCallersError) {
    SessionHooks() = TSessionHooks();
    EXPECT_FAILS_WITH(AnnounceCharacterName("Hero"), "CharacterNameChanged");
    WorldHooks() = TWorldHooks();
    EXPECT_FAILS_WITH(SetPlayerPremium(0, 0), "PremiumChanged");
}
