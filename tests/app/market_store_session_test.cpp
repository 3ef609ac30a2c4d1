// The market, the server's dialog and the store against the real test server: what its session sends lands in the
// market and store models as the server holds it.
#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "chat/ingame_shop.h"
#include "chat/market_state.h"
#include "chat/talk_mode.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/connection_state.h"
#include "net/player_socket.h"
#include "net/store_messages.h"
#include "tests/net/poll_until.h"
#include "tests/net/session_fixture.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/market.h"
#include "tools/testserver/store_session.h"
#include "world/light.h"

namespace {
class TMarketAndStoreAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLayerHooks();
        StartGameWorldForTest(Folder.path());
        SetConnectionState(OFFLINE);
        ExitMarket();
        UseTesterAccount();
    }
    void TearDown() override {
        ExitNetwork();
        SetLoginEndpointsForTests({});
        ExitMarket();
        EndGameWorldForTest();
    }

    void EnterWorld(const TTestServer& Server) {
        StartLoginAt(Server.loginPort());
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }));
        GetControlMessageQueue().clear();
        TAccountManager::getInstance().selectCharacterByName("Aldric");
        ConnectGameServer();
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == GAME_RUNNING && AmbienteBrightness >= 0; }));
    }

    static bool Queued(int Type) {
        return HasControlMessage([Type](const CMessageQueue::TMessageData& Message) { return Message.Type == Type; });
    }

    TTemporaryFolder Folder;
};

// The client's list of one kind and side beside the server's offers of that side.
void ExpectListAsSent(int OfferType, bool Buy, std::vector<TDemoMarketOffer> Sent) {
    std::vector<TDemoMarketOffer> Side;
    for (const TDemoMarketOffer& Offer : Sent)
        if (Offer.Buy == Buy) Side.push_back(Offer);
    ASSERT_EQ(GetNumberOfMarketOffers(OfferType, Buy), static_cast<int>(Side.size()));
    for (int Index = 0; Index < static_cast<int>(Side.size()); ++Index) {
        SCOPED_TRACE(Index);
        const TMarketOffer* Offer = GetMarketOffer(OfferType, Buy, Index);
        EXPECT_EQ(Offer->OfferID.Timestamp, Side[Index].Timestamp);
        EXPECT_EQ(Offer->OfferID.Counter, Side[Index].Counter);
        EXPECT_EQ(Offer->ObjectType, Side[Index].ObjectType);
        EXPECT_EQ(Offer->Amount, Side[Index].Amount);
        EXPECT_EQ(Offer->PricePerObject, Side[Index].Price);
    }
}

TBytes ClientMessage(std::initializer_list<int> Bytes) {
    TBytes Message;
    for (const int Byte : Bytes) Message.push_back(static_cast<std::uint8_t>(Byte));
    return Message;
}
}  // namespace

TEST_F(TMarketAndStoreAgainstServer, BrowsingCreatingAndCancellingLeaveTheMarketAsTheServerSentIt) {
    TTestServer Server;
    EnterWorld(Server);
    // The server's own market, played along with the same requests.
    TDemoMarket Expected;
    std::vector<TBytes> Ignored;

    SendTalk(TALK_SAY, "market");
    ASSERT_TRUE(PollUntil([] { return Money != 0; }));
    EXPECT_EQ(Money, Expected.gold());
    EXPECT_EQ(GetOwnedItemCount(DEMO_SWORD), Expected.depotAmount(DEMO_SWORD));
    EXPECT_EQ(GetActiveMarketOffers(), static_cast<int>(Expected.ownOffers().size()));
    EXPECT_TRUE(Queued(MARKET_OFFERS));

    SendBrowseMarket(MARKETOFFERTYPE_BROWSEOFFER, DEMO_SWORD);
    ASSERT_TRUE(PollUntil([] { return GetBrowsedObjectType() == DEMO_SWORD; }));
    std::vector<TDemoMarketOffer> Swords = Expected.offersOf(DEMO_SWORD);
    std::sort(Swords.begin(), Swords.end(), [](const TDemoMarketOffer& a, const TDemoMarketOffer& b) {
        return a.Buy ? a.Price > b.Price : a.Price < b.Price;
    });
    ExpectListAsSent(MARKETOFFERTYPE_BROWSEOFFER, true, Swords);
    ExpectListAsSent(MARKETOFFERTYPE_BROWSEOFFER, false, Swords);
    EXPECT_EQ(GetMarketDetailObject(), DEMO_SWORD);
    EXPECT_EQ(GetMarketDetailLine(true, 0), "Description: A plain blade.");
    EXPECT_EQ(GetMarketReferencePrice(), 1200u);
    EXPECT_TRUE(IsDubiousMarketPrice(true, 900));
    EXPECT_FALSE(IsDubiousMarketPrice(false, 1300));

    SendBrowseMarket(MARKETOFFERTYPE_OWNOFFER, 0);
    SendBrowseMarket(MARKETOFFERTYPE_HISTORY, 0);
    ASSERT_TRUE(PollUntil([] { return GetNumberOfMarketOffers(MARKETOFFERTYPE_HISTORY, false) > 0; }));

    SendCreateMarketOffer(false, DEMO_SWORD, 2, 1400, false);
    Expected.answer(ClientMessage({CCREATEMARKETOFFER, 1, DEMO_SWORD, 0, 2, 0, 0x78, 0x05, 0, 0, 0}), Ignored);
    ASSERT_TRUE(PollUntil([] { return GetNumberOfMarketOffers(MARKETOFFERTYPE_OWNOFFER, false) == 2; }));
    EXPECT_EQ(GetOwnedItemCount(DEMO_SWORD), Expected.depotAmount(DEMO_SWORD));
    EXPECT_EQ(GetActiveMarketOffers(), 2);

    const TMarketOfferID Created = GetMarketOfferID(MARKETOFFERTYPE_OWNOFFER, false, 1);
    SendCancelMarketOffer(Created);
    TMessageWriter Cancel;
    Cancel.byte(CCANCELMARKETOFFER).quad(Created.Timestamp).word(Created.Counter);
    Expected.answer(Cancel.result(), Ignored);
    ASSERT_TRUE(PollUntil([] { return GetNumberOfMarketOffers(MARKETOFFERTYPE_OWNOFFER, false) == 1; }));
    ExpectListAsSent(MARKETOFFERTYPE_OWNOFFER, false, Expected.ownOffers());
    ExpectListAsSent(MARKETOFFERTYPE_OWNOFFER, true, Expected.ownOffers());
    ExpectListAsSent(MARKETOFFERTYPE_HISTORY, false, Expected.history());
    ExpectListAsSent(MARKETOFFERTYPE_HISTORY, true, Expected.history());
    EXPECT_EQ(GetOwnedItemCount(DEMO_SWORD), Expected.depotAmount(DEMO_SWORD));
    EXPECT_EQ(Money, Expected.gold());

    // More shields than the depot holds: the market refuses with a notice of its own.
    GetControlMessageQueue().clear();
    MarketRequestPending = true;
    SendCreateMarketOffer(false, DEMO_SHIELD, 10, 100, false);
    ASSERT_TRUE(PollUntil([] { return !MarketRequestPending; }));
    EXPECT_TRUE(Queued(MESSAGE_BOX));
    EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_OWNOFFER, false), 1);

    SendLeaveMarket();
    ASSERT_TRUE(PollUntil([] { return GetNumberOfMarketOffers(MARKETOFFERTYPE_HISTORY, false) == 0; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TMarketAndStoreAgainstServer, SayingDialogPostsTheServersDialogAndItsMarkerAndTheAnswerGoesBack) {
    TTestServer Server;
    EnterWorld(Server);
    GetControlMessageQueue().clear();
    SendTalk(TALK_SAY, "dialog");
    ASSERT_TRUE(PollUntil([] { return Queued(SERVER_MODAL_DIALOG_END); }));
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.peek().Type != SERVER_MODAL_DIALOG) {
        CMessageQueue::TMessageData Other = Queue.pop();
        Other.freeData();
    }
    CMessageQueue::TMessageData Dialog = Queue.pop();
    const auto* Record = Dialog.Data1.pointer<TServerDialogRecord>();
    EXPECT_EQ(Record->Title.substr(0, 5), "Ferry");
    EXPECT_EQ(Record->Title.size(), std::size_t(FERRY_TITLE_LENGTH));
    ASSERT_EQ(Record->Buttons.size(), 4u);
    ASSERT_EQ(Record->Choices.size(), 3u);
    EXPECT_EQ(Record->Choices[1].Text, "South Bay");
    const std::uint32_t DialogID = Record->Id;
    Dialog.freeData();
    EXPECT_EQ(Queue.peek().Type, SERVER_MODAL_DIALOG_END);
    EXPECT_EQ(Queue.peek().Data1.number(), 0);

    SendModalDialogAnswer(DialogID, 1, 2);
    EXPECT_TRUE(Server.waitForLog("249 CMODALDIALOGANSWER dialog=1 button=1 choice=2"));
}

TEST_F(TMarketAndStoreAgainstServer, OpeningTheStoreFillsCategoriesOffersAndBalanceAndAPurchaseSpendsCoins) {
    TTestServer Server;
    EnterWorld(Server);
    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    Store.Categories.clear();
    Store.BalanceKnown = Store.PurchasePending = false;
    const TDemoStore Expected;

    Store.openStore(true, 0, "");
    ASSERT_TRUE(PollUntil([&] { return Store.getCategory("Weapons").OffersLoaded; }));
    EXPECT_TRUE(Queued(STORE));
    EXPECT_TRUE(Store.BalanceKnown);
    EXPECT_EQ(Store.Balance.Coins, static_cast<std::int32_t>(Expected.coins()));
    EXPECT_EQ(Store.Balance.TransferableCoins, static_cast<std::int32_t>(Expected.transferableCoins()));
    std::vector<std::string> Roots;
    for (const TIngameShopCategory& Category : Store.Categories) Roots.push_back(Category.Name);
    EXPECT_EQ(Roots, (std::vector<std::string>{"Equipment", "Boosts", "Mounts", "Services"}));
    ASSERT_EQ(Store.Categories[0].Children.size(), 2u);
    EXPECT_EQ(Store.Categories[0].Children[0].Name, "Weapons");
    const TIngameShopCategory Weapons = Store.getCategory("Weapons");
    ASSERT_EQ(Weapons.Offers.size(), 1u);
    EXPECT_EQ(Weapons.Offers[0].Description, "A sword of fine steel.");
    EXPECT_EQ(Weapons.Offers[0].Images, std::vector<std::string>{"sword"});

    SendRequestShopOffers("Boosts");
    ASSERT_TRUE(PollUntil([&] { return Store.getCategory("Boosts").OffersLoaded; }));
    const TIngameShopCategory Boosts = Store.getCategory("Boosts");
    ASSERT_EQ(Boosts.Offers.size(), 2u);  // the offer no longer sold is not listed
    EXPECT_EQ(Boosts.Offers[0].Name, "Potion");
    EXPECT_EQ(Boosts.Offers[1].Order, 2);
    EXPECT_EQ(Boosts.Offers[1].Availability, 1);

    std::vector<std::string> Results;
    boost::signals2::scoped_connection Purchases =
        Store.PurchaseResultSignal.connect([&](EPurchaseResult Result, const std::string& Text) {
            Results.push_back(std::to_string(Result) + " " + Text);
        });
    Store.purchaseOffer(3);
    ASSERT_TRUE(PollUntil([&] { return !Store.PurchasePending; }));
    EXPECT_EQ(Results, std::vector<std::string>{"0 You have bought Potion."});
    EXPECT_EQ(Store.Balance.Coins, static_cast<std::int32_t>(Expected.coins()) - 90);

    std::vector<std::string> Pages;
    boost::signals2::scoped_connection History = Store.HistorySignal.connect(
        [&](std::uint32_t Page, std::uint32_t Count, bool More, const std::vector<TIngameShopHistoryEntry>& Entries) {
            Pages.push_back(std::to_string(Page) + "/" + std::to_string(Count) + (More ? " more " : " last ") +
                            std::to_string(Entries.size()) + " " + Entries.front().Description);
        });
    std::vector<std::string> Errors;
    boost::signals2::scoped_connection HistoryErrors =
        Store.HistoryErrorSignal.connect([&](const std::string& Text) { Errors.push_back(Text); });
    SendOpenTransactionHistory();
    SendRequestTransactionHistory(1);
    SendRequestTransactionHistory(2);
    SendRequestTransactionHistory(7);
    ASSERT_TRUE(PollUntil([&] { return !Errors.empty(); }));
    // The purchase first, then the older entries, three pages in all.
    EXPECT_EQ(Pages, (std::vector<std::string>{"0/3 more 16 Potion", "1/3 more 16 Gift from Brina Vale",
                                               "2/3 last 9 Potion"}));
    EXPECT_EQ(Errors, std::vector<std::string>{"There is no such page."});
}
