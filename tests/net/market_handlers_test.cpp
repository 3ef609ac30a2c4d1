/*
 * Plays the server's side of the market and of server dialogs, then checks the stored offers,
 * depot, money and statistics and the messages queued for the window. The helpers browse(),
 * enter() and ServerDialog() build the wire messages, receive() runs them through the handlers,
 * and the tests read the results through the market's query functions. Market lists, window state
 * and control queue are shared, so the fixture leaves the market before and after each test.
 * Several tests send a refused message and check that the earlier data is intact.
 */
#include "net/market_handlers.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "chat/market_state.h"
#include "tests/net/game_fixture.h"

namespace {
constexpr std::uint32_t NOON = 1800014400;  // 2027-01-15 12:00:00 UTC

// One shape for all three kinds of request; browse() writes only the members that the given
// request carries, so the others can hold anything.
struct TMarketOffered {
    std::uint32_t Timestamp;
    int Counter;
    int ObjectType;  // not on the wire when an item is browsed
    int Amount;
    std::uint32_t Price;
    int State;         // history only
    const char* Name;  // browsed item only
};

struct Market : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        // The offer texts show the end as a local time, so the zone is fixed to make NOON read
        // 12:00:00 on any machine.
        setenv("TZ", "UTC", 1);
        tzset();
        ExitMarket();
        MarketRequestPending = false;
        SetActionState(ACTIONSTATE_NONE);
    }
    void TearDown() override {
        ExitMarket();
        SetActionState(ACTIONSTATE_NONE);
        GameFixture::TearDown();
    }

    // Request 0xFFFF asks for the history, 0xFFFE for the own offers, and a lower value is the
    // browsed item's type. Buy offers come first, then sell offers, each side led by its count.
    // Only the first two kinds carry a type per offer, only the history a state, and only a
    // browsed item a name.
    static TWire browse(int Request, const std::vector<TMarketOffered>& Buy, const std::vector<TMarketOffered>& Sell) {
        TWire Message;
        Message.byte(SMARKETBROWSE).word(Request);
        for (const auto* Side : {&Buy, &Sell}) {
            Message.quad(static_cast<std::uint32_t>(Side->size()));
            for (const TMarketOffered& Offer : *Side) {
                Message.quad(Offer.Timestamp).word(Offer.Counter);
                if (Request >= 0xFFFE) Message.word(Offer.ObjectType);
                Message.word(Offer.Amount).quad(Offer.Price);
                if (Request == 0xFFFF) Message.byte(Offer.State);
                if (Request < 0xFFFE) Message.string(Offer.Name);
            }
        }
        return Message;
    }
    // The gold is 64 bits wide and sent as two halves, the low one first: 5000000000 goes out as
    // 705032704 and then 1.
    static TWire enter(std::uint64_t Gold, int ActiveOffers, const std::vector<std::pair<int, int>>& Depot) {
        TWire Message;
        Message.byte(SMARKETENTER).quad(static_cast<std::uint32_t>(Gold)).quad(static_cast<std::uint32_t>(Gold >> 32));
        Message.byte(ActiveOffers).word(static_cast<int>(Depot.size()));
        for (const auto& [Type, Amount] : Depot) Message.word(Type).word(Amount);
        return Message;
    }
    // Keeps the order of the list, so comparing the result also checks the sorting.
    static std::vector<std::uint32_t> prices(int OfferType, bool Buy) {
        std::vector<std::uint32_t> Result;
        for (int Index = 0; Index < GetNumberOfMarketOffers(OfferType, Buy); ++Index)
            Result.push_back(GetMarketOffer(OfferType, Buy, Index)->PricePerObject);
        return Result;
    }
};
}  // namespace

TEST_F(Market, EnteringStoresGoldOffersAndDepotAndOpensTheWindowOnce) {
    // A leftover that the entering has to remove, since the new depot replaces the old one.
    AddDepotItem(DEMO_AXE, 1);
    MarketRequestPending = true;
    receive(enter(5000000000ull, 7, {{DEMO_SWORD, 2}, {DEMO_ARROW, 300}}).append(TWire().byte(SPING)));
    EXPECT_EQ(Money, 5000000000ull);
    EXPECT_EQ(GetActiveMarketOffers(), 7);
    ASSERT_EQ(GetDepotItems().size(), 2u);
    EXPECT_EQ(GetOwnedItemCount(DEMO_ARROW), 300);
    EXPECT_EQ(GetOwnedItemCount(DEMO_AXE), 0);
    EXPECT_FALSE(MarketRequestPending);
    EXPECT_EQ(TakeQueuedTypes(), std::vector<int>{MARKET_OFFERS});

    // With the window open the new data only shows in it.
    MarketWindow = MARKET_WINDOW_OFFERS;
    receive(enter(10, 0, {}));
    EXPECT_EQ(Money, 10u);
    EXPECT_TRUE(GetDepotItems().empty());
    EXPECT_TRUE(TakeQueuedTypes().empty());
}

TEST_F(Market, ARefusedEnteringChangesNothing) {
    receive(enter(100, 3, {{DEMO_SWORD, 2}}));
    // Drains the message of the valid entering, so that the checks below see only what a refused
    // one would post.
    TakeQueuedTypes();
    // The second case puts a valid sword before the bad entry: nothing may be stored until the
    // whole message has passed its checks.
    struct {
        TWire Message;
        const char* Failure;
    } Cases[] = {
        {enter(200, 101, {}), "In(ActiveOffers, 0, MARKET_MAX_ACTIVE_OFFERS)"},
        {enter(200, 4, {{DEMO_SWORD, 1}, {0, 1}}), "ObjectType != 0"},
        {enter(200, 4, {{DEMO_SWORD, 0}}), "Amount != 0"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Failure);
        // A failure may have changed the connection state, so each case starts again from a
        // running game.
        SetConnectionState(GAME_RUNNING);
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Failure);
        ResetReceiveBuffer();
        EXPECT_EQ(Money, 100u);
        EXPECT_EQ(GetActiveMarketOffers(), 3);
        EXPECT_EQ(GetDepotItems().size(), 1u);
        EXPECT_TRUE(TakeQueuedTypes().empty());
    }
}

TEST_F(Market, EachRequestReadsItsOwnEntryLayout) {
    // The answers share one frame, so an entry read with the wrong layout would put all that
    // follows out of step.
    receive(browse(0xFFFF, {{NOON, 1, DEMO_SWORD, 2, 50, MARKET_OFFER_COMPLETED, ""}},
                   {{NOON, 2, DEMO_AXE, 1, 70, MARKET_OFFER_EXPIRED, ""}})
                .append(browse(0xFFFE, {}, {{NOON, 3, DEMO_BOW, 4, 90, 0, ""}}))
                .append(browse(DEMO_SHIELD, {{NOON, 4, 0, 6, 30, 0, "Cora Wren"}}, {}))
                .append(TWire().byte(SPING)));
    EXPECT_EQ(GetMarketEntryName(MARKETOFFERTYPE_HISTORY, true, 0),
              "sword: amount 2 / 50 gold each / 100 gold total / ends 2027-01-15 12:00:00 / bought");
    EXPECT_EQ(GetMarketEntryName(MARKETOFFERTYPE_HISTORY, false, 0),
              "axe: amount 1 / 70 gold each / 70 gold total / ends 2027-01-15 12:00:00 / expired");
    // Own offers carry neither a state nor a name.
    EXPECT_EQ(GetMarketEntryName(MARKETOFFERTYPE_OWNOFFER, false, 0),
              "bow: amount 4 / 90 gold each / 360 gold total / ends 2027-01-15 12:00:00");
    EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_OWNOFFER, true), 0);
    // A browsed item's offers carry the offering character and no item type.
    EXPECT_EQ(GetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, 0)->ObjectType, DEMO_SHIELD);
    EXPECT_EQ(GetMarketEntryName(MARKETOFFERTYPE_BROWSEOFFER, true, 0),
              "amount 6 / 30 gold each / 180 gold total / ends 2027-01-15 12:00:00 (offer from Cora Wren)");
}

TEST_F(Market, AnotherAnswerForTheSameItemUpdatesOffersAndOneForAnotherItemReplacesThem) {
    receive(browse(DEMO_SWORD,
                   {{NOON, 1, 0, 5, 500, 0, "Aldric"}, {NOON, 2, 0, 5, 700, 0, "Brina"}, {NOON, 3, 0, 5, 600, 0, "C"}},
                   {{NOON, 4, 0, 1, 900, 0, "Dara"}}));
    // Buy offers are listed from the highest price down.
    EXPECT_EQ(prices(MARKETOFFERTYPE_BROWSEOFFER, true), (std::vector<std::uint32_t>{700, 600, 500}));

    // Same item: offer 2 goes, offer 3 changes its price, offer 5 joins.
    receive(browse(DEMO_SWORD, {{NOON, 2, 0, 0, 700, 0, "Brina"}, {NOON, 3, 0, 5, 450, 0, "C"}},
                   {{NOON, 5, 0, 2, 800, 0, "Eve"}}));
    // The offers share one timestamp, so the counter tells them apart. Amount 0 removes offer 2,
    // while offer 1 stays although the second answer does not mention it.
    EXPECT_EQ(prices(MARKETOFFERTYPE_BROWSEOFFER, true), (std::vector<std::uint32_t>{500, 450}));
    // Sell offers run the other way, cheapest first, so the new 800 goes ahead of the kept 900.
    EXPECT_EQ(prices(MARKETOFFERTYPE_BROWSEOFFER, false), (std::vector<std::uint32_t>{800, 900}));

    // Another item: both lists start empty.
    receive(browse(DEMO_AXE, {}, {{NOON, 6, 0, 1, 100, 0, "Finn"}}));
    EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, true), 0);
    EXPECT_EQ(prices(MARKETOFFERTYPE_BROWSEOFFER, false), (std::vector<std::uint32_t>{100}));
    EXPECT_EQ(GetBrowsedObjectType(), DEMO_AXE);
}

TEST_F(Market, AnOfferTheMarketRefusesLeavesTheListsAsTheyWere) {
    receive(browse(0xFFFE, {{NOON, 1, DEMO_SWORD, 1, 10, 0, ""}}, {}));
    receive(browse(DEMO_AXE, {}, {{NOON, 4, 0, 1, 10, 0, "Al"}}));
    // In the first three cases the buy offer is valid and the sell offer is not. The buy count
    // must still be 1 afterwards, so neither side may be stored before both are read.
    struct {
        TWire Message;
        const char* Failure;
    } Cases[] = {
        {browse(0xFFFE, {{NOON, 2, DEMO_AXE, 1, 10, 0, ""}}, {{NOON, 3, 0, 1, 10, 0, ""}}), "ObjectType != 0"},
        {browse(0xFFFE, {{NOON, 2, DEMO_AXE, 1, 10, 0, ""}}, {{NOON, 3, DEMO_AXE, 1, 0, 0, ""}}),
         "PricePerObject != 0"},
        {browse(0xFFFE, {{NOON, 2, DEMO_AXE, 1, 10, 0, ""}}, {{NOON, 3, 9999, 1, 10, 0, ""}}), "IsObjectType"},
        // The market dialog looks up the category of the item browsed when it opens.
        {browse(1, {{NOON, 2, 0, 1, 10, 0, "Bo"}}, {}), "IsObjectType"},
        {browse(99, {{NOON, 2, 0, 1, 10, 0, "Bo"}}, {}), "IsObjectType"},
        {browse(65000, {{NOON, 2, 0, 1, 10, 0, "Bo"}}, {}), "IsObjectType"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Failure);
        SetConnectionState(GAME_RUNNING);
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Failure);
        ResetReceiveBuffer();
        EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_OWNOFFER, true), 1);
        EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_OWNOFFER, false), 0);
        EXPECT_EQ(GetBrowsedObjectType(), DEMO_AXE);
        EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false), 1);
    }
}

TEST_F(Market, DetailsAndStatisticsOfOneItem) {
    // Details of another item, which the answer for the sword must replace.
    SetMarketDetailObject(DEMO_AXE);
    AddMarketDetail("Armor", "2", false);
    TWire Message;
    Message.byte(SMARKETDETAIL).word(DEMO_SWORD);
    // The place of a text decides its label: the second becomes the attack line, the fifth the
    // description. Only two of the fifteen texts give a line.
    for (int Index = 0; Index < 15; ++Index) Message.string(Index == 4 ? "A sharp blade" : Index == 1 ? "14" : "");
    // Buy: two days, one without transactions. Sell: none.
    Message.byte(2).quad(4).quad(400).quad(150).quad(60).quad(0).quad(0).quad(0).quad(0);
    // With no days for the sell side, its average must come out as 0 rather than divide by zero.
    // On the buy side 400 gold over 4 transactions gives 100, and the idle day's 0 becomes the
    // lowest price.
    Message.byte(0);
    receive(Message.append(TWire().byte(SPING)));
    EXPECT_EQ(GetMarketDetailObject(), DEMO_SWORD);
    ASSERT_EQ(GetNumberOfMarketDetailLines(true), 2);
    EXPECT_EQ(GetMarketDetailLine(true, 0), "Attack: 14");
    EXPECT_EQ(GetMarketDetailLine(true, 1), "Description: A sharp blade.");
    const std::vector<std::string> Expected = {"Buy Offers:",
                                               "  Number of Transactions: 4",
                                               "  Highest Price: 150 gold",
                                               "  Average Price: 100 gold",
                                               "  Lowest Price: 0 gold",
                                               "Sell Offers:",
                                               "  Number of Transactions: 0",
                                               "  Highest Price: 0 gold",
                                               "  Average Price: 0 gold",
                                               "  Lowest Price: 0 gold"};
    ASSERT_EQ(GetNumberOfMarketDetailLines(false), static_cast<int>(Expected.size()));
    for (int Index = 0; Index < static_cast<int>(Expected.size()); ++Index)
        EXPECT_EQ(GetMarketDetailLine(false, Index), Expected[Index]);
}

TEST_F(Market, ABusySellSideSetsTheReferencePrice) {
    TWire Message;
    Message.byte(SMARKETDETAIL).word(DEMO_SWORD);
    for (int Index = 0; Index < 15; ++Index) Message.string("");
    Message.byte(0);
    // Five active days of two sales each, at a billion gold apiece, and a day without sales: the sum of the days'
    // totals passes the 32-bit range.
    Message.byte(6);
    // Each day has 2 sales for 2,000,000,000 in total, which fits 32 bits. Five days make
    // 10,000,000,000, and divided by 10 sales that is the expected 1,000,000,000.
    for (int Day = 0; Day < 5; ++Day) Message.quad(2).quad(2000000000).quad(1100000000).quad(900000000);
    Message.quad(0).quad(0).quad(0).quad(0);
    receive(Message);
    EXPECT_EQ(GetMarketReferencePrice(), 1000000000u);
    // The limit is three quarters of the reference price and belongs to the dubious side:
    // 750,000,000 is flagged, one gold more is not.
    EXPECT_TRUE(IsDubiousMarketPrice(true, 750000000));
    EXPECT_FALSE(IsDubiousMarketPrice(true, 750000001));
    EXPECT_EQ(GetMarketDetailLine(false, 8), "  Average Price: 1,000,000,000 gold");
    EXPECT_EQ(GetMarketDetailLine(false, 9), "  Lowest Price: 0 gold");
}

TEST_F(Market, LeavingEmptiesTheOffersAndClosesAnOpenWindow) {
    receive(enter(100, 1, {{DEMO_SWORD, 1}}));
    receive(browse(0xFFFE, {{NOON, 1, DEMO_SWORD, 1, 10, 0, ""}}, {})
                .append(browse(DEMO_AXE, {}, {{NOON, 2, 0, 1, 5, 0, "B"}})));
    // An open market window is what lets the leave message close the current dialog; the second
    // half repeats it without one.
    MarketWindow = MARKET_WINDOW_OWN_OFFERS;
    SetActionState(ACTIONSTATE_DIALOG);
    receive(TWire().byte(SMARKETLEAVE));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    for (const int OfferType : {MARKETOFFERTYPE_HISTORY, MARKETOFFERTYPE_OWNOFFER, MARKETOFFERTYPE_BROWSEOFFER})
        for (const bool Buy : {true, false}) EXPECT_EQ(GetNumberOfMarketOffers(OfferType, Buy), 0);
    EXPECT_EQ(GetDepotItems().size(), 1u);  // the depot stays until the next entering
    EXPECT_EQ(Money, 100u);

    MarketWindow = MARKET_WINDOW_NONE;
    SetActionState(ACTIONSTATE_DIALOG);  // another dialog, which a leave does not close
    receive(TWire().byte(SMARKETLEAVE));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
}

namespace {
// Buttons and choices are lists led by a count byte, each element a text and its id. At the end
// come the id for Escape (9), the id for Enter (7) and the flag.
TWire ServerDialog(std::uint32_t Id, int Flag) {
    TWire Message;
    Message.byte(SSHOWMODALDIALOG).quad(Id).string("Ferry").string("Where to?");
    Message.byte(2).string("Go").byte(7).string("Stay").byte(9);
    Message.byte(3).string("North").byte(1).string("South").byte(2).string("Isle").byte(3);
    return Message.byte(9).byte(7).byte(Flag);
}
}  // namespace

TEST_F(Market, AServerDialogPostsItsRecordAndThenItsMarker) {
    receive(ServerDialog(4711, 1).append(TWire().byte(SPING)));
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_EQ(Queue.size(), 2);
    CMessageQueue::TMessageData Dialog = Queue.pop();
    ASSERT_EQ(Dialog.Type, SERVER_MODAL_DIALOG);
    const auto* Record = Dialog.Data1.pointer<TServerDialogRecord>();
    EXPECT_EQ(Record->Id, 4711u);
    EXPECT_EQ(Record->Title, "Ferry");
    EXPECT_EQ(Record->Text, "Where to?");
    ASSERT_EQ(Record->Buttons.size(), 2u);
    EXPECT_EQ(Record->Buttons[1].Text, "Stay");
    EXPECT_EQ(Record->Buttons[1].Id, 9);
    ASSERT_EQ(Record->Choices.size(), 3u);
    EXPECT_EQ(Record->Choices[2].Text, "Isle");
    EXPECT_EQ(Record->Choices[2].Id, 3);
    EXPECT_EQ(Record->EscapeButtonId, 9);
    EXPECT_EQ(Record->EnterButtonId, 7);
    // The popped message is now the test's to free, and Record points into its data, so this has
    // to follow the last look at it.
    Dialog.freeData();
    const CMessageQueue::TMessageData Marker = Queue.pop();
    EXPECT_EQ(Marker.Type, SERVER_MODAL_DIALOG_END);
    // The flag byte from the end of the message travels with the marker, not in the record.
    EXPECT_EQ(Marker.Data1.number(), 1);
}

TEST_F(Market, ANewServerDialogClosesTheOpenOneOnlyWhenItsMarkerLeads) {
    // A marker at the front of the queue makes the new dialog reset the action state. With another
    // message in front, or an empty queue, the open dialog stays.
    struct {
        int Front;  // the message first in the queue, or 0
        EActionState After;
    } Cases[] = {
        {SERVER_MODAL_DIALOG_END, ACTIONSTATE_NONE},
        {MESSAGE_BOX, ACTIONSTATE_DIALOG},
        {0, ACTIONSTATE_DIALOG},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Front);
        // Removes the messages of the previous case, which would otherwise decide what is in
        // front.
        GetControlMessageQueue().clear();
        if (Case.Front != 0) PostControlMessage(Case.Front, 0, 0);
        SetActionState(ACTIONSTATE_DIALOG);
        receive(ServerDialog(1, 0));
        EXPECT_EQ(GetActionState(), Case.After);
        // The queue frees the record with the rest.
        EXPECT_EQ(GetControlMessageQueue().size(), Case.Front != 0 ? 3 : 2);
    }
}
