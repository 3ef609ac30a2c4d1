// The market dialogs against the real test server: entering the market, browsing a ware, accepting an offer,
// creating and cancelling an own offer and reading the history, all through the dialogs' own widgets.
#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "chat/ingame_shop.h"
#include "chat/market_state.h"
#include "chat/talk_mode.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "dialogs/market_own_offers_dialog.h"
#include "dialogs/modal_dialog.h"
#include "graphics/font.h"
#include "gui/button_slider.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/listbox.h"
#include "gui/slider.h"
#include "gui/edit.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/connection_state.h"
#include "net/player_socket.h"
#include "tests/net/poll_until.h"
#include "tests/net/session_fixture.h"
#include "tests/gui/fixed_font.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/market.h"
#include "world/light.h"

namespace {
// Drives the market dialogs' own widgets against a running test server, without drawing a frame.
// Each test starts a server, enters the world through `EnterWorld` and says "market", then builds
// the dialogs itself and feeds them events or keys. Answers arrive through the network into shared
// state such as `Money` and `MarketRequestPending`, and the dialogs take them over in `poll()`. So
// nearly every step is an event followed by a `PollUntil` on the state that the answer changes.
class TMarketDialogsAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLayerHooks();
        // The dialogs are measured, not drawn.
        InitSkins();
        InitGUILayout();
        InstallFixedFontMetrics();
        StartGameWorldForTest(Folder.path());
        // The connection state, the market and the account are shared by the whole process, so
        // each test resets them before it logs in.
        SetConnectionState(OFFLINE);
        ExitMarket();
        TAccountManager& Account = TAccountManager::getInstance();
        Account.clearCharacters();
        Account.setPreselectedCharacterName("");
        Account.setLogin("tester");
        Account.setPassword("open-sesame");
        Account.setToken("");
    }
    void TearDown() override {
        // The network goes first, while the queue and the game world that its messages may touch
        // still exist.
        ExitNetwork();
        SetLoginEndpointsForTests({});
        ExitMarket();
        GetControlMessageQueue().clear();
        EndGameWorldForTest();
        ExitFonts();
        Skins.reset();
        NumberOfSkins = 0;
    }

    // Makes two connections in turn: the login has to be over and its socket gone before a
    // character is selected and the game server is connected.
    void EnterWorld(const TTestServer& Server) {
        StartLoginAt(Server.loginPort());
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }));
        // Drops what the login queued, so that later `Queued` checks see only messages from the
        // game session.
        GetControlMessageQueue().clear();
        TAccountManager::getInstance().selectCharacterByName("Aldric");
        ConnectGameServer();
        // The running state alone does not end the wait; the ambient brightness must have reached
        // zero or more too.
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == GAME_RUNNING && AmbienteBrightness >= 0; }));
    }

    // The tests check that a dialog's message was queued, then create that dialog themselves
    // through the factory.
    static bool Queued(int Type) {
        return HasControlMessage([Type](const CMessageQueue::TMessageData& Message) { return Message.Type == Type; });
    }
    // Compares the whole text, so a ware's line is found only with the right depot count in it.
    // Answers the first match, or -1 when there is none.
    static int LineOf(CGUIListbox* List, const std::string& Text) {
        for (int Line = 0; Line < static_cast<int>(List->getNumberOfLines()); ++Line)
            if (List->getLineText(Line) == Text) return Line;
        return -1;
    }
    static bool AnyLineHas(CGUIListbox* List, const std::string& Part) {
        for (int Line = 0; Line < static_cast<int>(List->getNumberOfLines()); ++Line)
            if (List->getLineText(Line).find(Part) != std::string::npos) return true;
        return false;
    }

    // A member, so the folder outlives `TearDown`, which still ends the world started from its
    // path.
    TTemporaryFolder Folder;
};

TEST_F(TMarketDialogsAgainstServer, BrowsingAcceptingCreatingAndCancellingThroughTheDialogs) {
    TTestServer Server;
    EnterWorld(Server);
    // A baseline that the trades below leave untouched: the expected gold and depot counts are
    // worked out from its starting values.
    const TDemoMarket Initial;

    SendTalk(TALK_SAY, "market");
    ASSERT_TRUE(PollUntil([] { return Money != 0; }));
    ASSERT_TRUE(Queued(MARKET_OFFERS));
    GetControlMessageQueue().clear();
    std::unique_ptr<CGUIModalDialog> Market(DialogFactory::createMarketOffersDialog());
    // `Offers` refers into the dialog that `Market` owns and must not be used once `Market` is
    // reset.
    auto& Offers = dynamic_cast<CMarketBrowseOffersDialog&>(*Market->getDialog());

    // The sword's category lists it with the depot's count; resting on it browses it.
    const int Swords = LineOf(Offers.CategoryList, "Weapons: Swords");
    ASSERT_GE(Swords, 0);
    Offers.CategoryList->selectLine(Swords);
    Offers.handleEvent(MARKET_EVENT_FILTER);
    const int Sword = LineOf(Offers.TypeList, "sword (" + std::to_string(Initial.depotAmount(DEMO_SWORD)) + ")");
    ASSERT_GE(Sword, 0);
    Offers.TypeList->selectLine(Sword);
    Offers.handleEvent(MARKET_EVENT_OBJECT_TYPE);
    // The lists fill only through `poll()`, so the condition itself has to call it on each try.
    ASSERT_TRUE(PollUntil([&] {
        Offers.poll();
        return Offers.Sell.List->getNumberOfLines() > 0 && Offers.Buy.List->getNumberOfLines() > 0;
    }));
    EXPECT_EQ(Offers.Sell.List->getNumberOfLines(), 2);
    EXPECT_EQ(Offers.Buy.List->getNumberOfLines(), 2);

    // Two of the four swords at 1,500 each.
    Offers.Sell.List->selectLine(1);
    Offers.handleEvent(MARKET_EVENT_SELL_LIST);
    ASSERT_EQ(Offers.Sell.Slider->Slider->getMaximum(), 4);
    // The purchase costs 2 * 1,500 = 3,000 gold, and the depot count in the type list rises by 2.
    Offers.Sell.Slider->Slider->setValue(2);
    Offers.handleEvent(MARKET_EVENT_SELL_ACCEPT);
    // The request is marked pending within the event itself. Were it not, the wait below could end
    // before the server had answered.
    EXPECT_TRUE(MarketRequestPending);
    ASSERT_TRUE(PollUntil([] { return !MarketRequestPending; }));
    EXPECT_EQ(Money, Initial.gold() - 3000);
    Offers.poll();
    EXPECT_GE(LineOf(Offers.TypeList, "sword (" + std::to_string(Initial.depotAmount(DEMO_SWORD) + 2) + ")"), 0);

    // An own offer of two swords at 1,400.
    Offers.PriceEdit->setText("1400");
    Offers.handleEvent(MARKET_EVENT_CREATE_SELL);
    Offers.CreateSlider->Slider->setValue(2);
    ASSERT_TRUE(Offers.canCreateOffer());
    Offers.handleEvent(MARKET_EVENT_CREATE);
    ASSERT_TRUE(PollUntil([] { return !MarketRequestPending; }));
    // Taken after the answer, so that the cancellation further down can be checked as exactly one
    // offer fewer.
    const int Active = GetActiveMarketOffers();
    EXPECT_EQ(Active, static_cast<int>(Initial.ownOffers().size()) + 1);

    Offers.handleEvent(MARKET_EVENT_MY_OFFERS);
    ASSERT_TRUE(Queued(MY_OFFERS));
    Market.reset();
    GetControlMessageQueue().clear();
    std::unique_ptr<CGUIModalDialog> MyOffers(DialogFactory::createMyOffersDialog());
    auto& Mine = dynamic_cast<CMarketOwnOffersDialog&>(*MyOffers->getDialog());
    ASSERT_TRUE(PollUntil([&] {
        Mine.poll();
        return AnyLineHas(Mine.SellList, "sword");
    }));
    // Keeps the last line that names a sword. The wait above ensures there is one, so -1 does not
    // reach `selectLine`.
    int Created = -1;
    for (int Line = 0; Line < Mine.SellList->getNumberOfLines(); ++Line)
        if (Mine.SellList->getLineText(Line).find("sword") != std::string::npos) Created = Line;
    Mine.SellList->selectLine(Created);
    // In this dialog the event that accepts an offer in the browsing dialog cancels the selected
    // sell offer.
    Mine.handleEvent(MARKET_EVENT_SELL_ACCEPT);
    // Waits until no sell line names a sword at all, which holds only if the offer created above
    // was the character's only one for swords.
    ASSERT_TRUE(PollUntil([&] {
        Mine.poll();
        return !AnyLineHas(Mine.SellList, "sword");
    }));
    EXPECT_EQ(GetActiveMarketOffers(), Active - 1);

    Mine.handleEvent(MARKET_EVENT_HISTORY);
    // The history reuses the same two lists: the cancelled offer shows on the sell side, the
    // earlier purchase on the buy side.
    ASSERT_TRUE(PollUntil([&] {
        Mine.poll();
        return AnyLineHas(Mine.SellList, "cancelled") && AnyLineHas(Mine.BuyList, "sword");
    }));
    EXPECT_TRUE(AnyLineHas(Mine.BuyList, "amount 2 / 1,500 gold each"));

    // Back to the market, which reselects the sword.
    MyOffers->handleKey(27);
    ASSERT_TRUE(Queued(MARKET_OFFERS));
    MyOffers.reset();
    Market.reset(DialogFactory::createMarketOffersDialog());
    // Both earlier dialogs are destroyed by now, so the selection must have been kept outside
    // them.
    EXPECT_EQ(dynamic_cast<CMarketBrowseOffersDialog&>(*Market->getDialog()).selectedObjectType(), DEMO_SWORD);
    Market.reset();
}
// A server that names a coin step of 0: the coins still move one by one, and the market works as before.
TEST_F(TMarketDialogsAgainstServer, ACoinStepOfZeroCountsAsOne) {
    TTestServer Server({"--zero-coin-step"});
    EnterWorld(Server);
    // The server's 0 is stored as it came; `MarketAmountStep` is what turns it into 1.
    EXPECT_EQ(TIngameShopManager::getInstance()->CoinStep, 0);
    EXPECT_EQ(MarketAmountStep(MARKET_COIN_OBJECT_TYPE), 1);
    SendTalk(TALK_SAY, "market");
    ASSERT_TRUE(PollUntil([] { return Money != 0; }));
    std::unique_ptr<CGUIModalDialog> Market(DialogFactory::createMarketOffersDialog());
    auto& Offers = dynamic_cast<CMarketBrowseOffersDialog&>(*Market->getDialog());
    for (const char Key : std::string("sword")) Offers.handleKey(Key);
    ASSERT_EQ(Offers.Types, std::vector<int>{DEMO_SWORD});
    Offers.TypeList->selectLine(0);
    Offers.handleEvent(MARKET_EVENT_OBJECT_TYPE);
    ASSERT_TRUE(PollUntil([&] {
        Offers.poll();
        return Offers.Sell.List->getNumberOfLines() > 0;
    }));
    Offers.PriceEdit->setText("10");
    Offers.handleEvent(MARKET_EVENT_CREATE_SELL);
    // An ordinary ware's amount still starts at 1 on this server.
    EXPECT_EQ(Offers.CreateSlider->Slider->getMinimum(), 1);
}
}  // namespace
