// The whole client against the test server: the backpack opens its container window and closing it removes the
// window, a trade with Bob opens the trade window and closes it at the end, and the merchant's shop and the outfit
// choice pass through the game step.
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/message_queue.h"
#include "chat/talk_mode.h"
#include "gui/dialog_window.h"
#include "net/client_messages.h"
#include "net/connection_state.h"
#include "tests/support/app/demo_session.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/containers_trade.h"
#include "world/inventory.h"

namespace {
using TSidePanelsSession = TDemoSession;

bool FreeColumnHolds(int Identifier) {
    return MainWindow != nullptr && MainWindow->getFreeColumn() != nullptr &&
           MainWindow->getFreeColumn()->hasContentWindow(Identifier);
}
}  // namespace

TEST_F(TSidePanelsSession, ContainerAndTradeWindowsFollowTheServer) {
    startServerAndClient({});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());

    SendUseObject(NOT_ON_MAP, DEMO_BACK_SLOT, 0, DEMO_BACKPACK, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnHolds(CONTAINER_WINDOW + 0); }, PASS_LIMIT));
    SendCloseContainer(0);
    ASSERT_TRUE(Driver->waitUntil([] { return !FreeColumnHolds(CONTAINER_WINDOW + 0); }, PASS_LIMIT));

    SendTradeObject(NOT_ON_MAP, 5, 0, DEMO_SWORD, 0, DEMO_BOB_ID);
    ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnHolds(TRADE_WINDOW) && CounterOffer.Count == 2; }, PASS_LIMIT));
    SendAcceptTrade();
    // The window closes, and the sword has left the hand.
    ASSERT_TRUE(Driver->waitUntil(
        [] { return !FreeColumnHolds(TRADE_WINDOW) && GetInventoryObject(5)->Type == EMPTY_ITEM; }, PASS_LIMIT));

    // The NPC trade window and the outfit dialog belong to layers this test leaves out: the step notes their
    // messages and the queue runs dry.
    SendTalk(TALK_SAY, "trade");
    SendRequestOutfit();
    ASSERT_TRUE(Server->waitForLog("game message 210 CREQUESTOUTFIT\n"));
    ASSERT_TRUE(Driver->runPasses(20));
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}
