/*
 * Feeds hand-built server messages about the store to the client and checks the state of the store
 * model and the signals it sends out. The fixture clears the model and builds the longer category
 * and offer messages, while shorter ones are written in the tests. TAnnounced turns signals into
 * lines of text, so that one comparison covers their content, number and order. Some messages have
 * a ping behind them, which is only read as such if the handler consumed exactly its own bytes.
 */
#include "net/store_handlers.h"

#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

#include "chat/ingame_shop.h"
#include "tests/net/game_fixture.h"

namespace {
// What the store model announced, in order.
struct TAnnounced {
    std::vector<std::string> Events;
    // Declared after Events and so destroyed first: the slots are disconnected before the list
    // they write to is gone. The slots capture this, so the object must stay where it was
    // constructed.
    std::vector<boost::signals2::scoped_connection> Connections;

    explicit TAnnounced(TIngameShopManager& Store) {
        Connections.emplace_back(
            Store.PurchaseResultSignal.connect([this](EPurchaseResult Result, const std::string& Text) {
                // The result appears as its number, so a line such as "result 2 No." depends on
                // the values of the enumeration.
                Events.push_back("result " + std::to_string(Result) + " " + Text);
            }));
        Connections.emplace_back(
            Store.BalanceSignal.connect([this](TIngameShopBalance Balance, bool Known, bool Updating) {
                // Gives, for example, "balance 500/200 known". The word "updating" is added only
                // while the flag is set.
                Events.push_back("balance " + std::to_string(Balance.Coins) + "/" +
                                 std::to_string(Balance.TransferableCoins) + (Known ? " known" : " unknown") +
                                 (Updating ? " updating" : ""));
            }));
        Connections.emplace_back(Store.CategorySignal.connect(
            [this](TIngameShopCategory Category) { Events.push_back("category " + Category.Name); }));
        Connections.emplace_back(
            Store.HistorySignal.connect([this](std::uint32_t Page, std::uint32_t Count, bool More,
                                               const std::vector<TIngameShopHistoryEntry>& Entries) {
                // Only the number of entries is noted. A test that needs the entries themselves
                // connects a slot of its own.
                Events.push_back("history " + std::to_string(Page) + "/" + std::to_string(Count) +
                                 (More ? " more" : " last") + " " + std::to_string(Entries.size()));
            }));
        Connections.emplace_back(Store.HistoryErrorSignal.connect(
            [this](const std::string& Text) { Events.push_back("history error " + Text); }));
        Connections.emplace_back(Store.SuccessMessageSignal.connect(
            [this](const std::string& Text) { Events.push_back("success " + Text); }));
        Connections.emplace_back(Store.FailureMessageSignal.connect(
            [this](const std::string& Text) { Events.push_back("failure " + Text); }));
        Connections.emplace_back(Store.PurchaseDataRequestSignal.connect(
            [this](std::uint32_t OfferID) { Events.push_back("data for " + std::to_string(OfferID)); }));
        Connections.emplace_back(Store.HistoryFinishedSignal.connect([this] { Events.push_back("history done"); }));
    }
    // Leaves the list empty, so the next call gives only what was announced in between.
    std::vector<std::string> take() { return std::exchange(Events, {}); }
};

// A category as the message lists it. An empty Parent makes it a root; otherwise Parent is the
// name of a root, which may come later in the list.
struct TCategoryEntry {
    std::string Name;
    std::string Parent;
    int Highlight = 0;
};

// An offer as the message lists it. Label and Availability also decide which optional fields are
// written: a sale label brings the end of the sale and the regular price, availability 1 brings a
// reason. An offer with availability 2 is sent but not listed by the model.
struct TOfferEntry {
    std::uint32_t Id;
    std::string Name;
    int Label = 0;
    int Availability = 0;
    std::string Description = "";
};

struct Store : GameFixture {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();

    void SetUp() override {
        GameFixture::SetUp();
        // The model is a single instance that outlives the test, so whatever an earlier test left
        // in it has to be cleared here.
        Shop.Categories.clear();
        Shop.CurrentCategory.clear();
        Shop.Balance = {};
        Shop.BalanceKnown = Shop.BalanceUpdating = Shop.PurchasePending = false;
    }

    static TWire categories(const std::vector<TCategoryEntry>& Entries, bool WithBalance = true) {
        TWire Message;
        Message.byte(SPREMIUMSHOP);
        // The first byte tells whether the two amounts follow. The 500 and 200 are what the tests
        // later expect as "balance 500/200 known".
        if (WithBalance)
            Message.byte(1).quad(500).quad(200);
        else
            Message.byte(0);
        Message.word(static_cast<int>(Entries.size()));
        for (const TCategoryEntry& Entry : Entries) {
            Message.string(Entry.Name).string("About " + Entry.Name).byte(Entry.Highlight);
            // The 1 is the number of icons; the parent's name closes the entry.
            Message.byte(1).string(Entry.Name + ".png").string(Entry.Parent);
        }
        return Message;
    }
    static TWire offers(const std::string& Category, const std::vector<TOfferEntry>& Entries) {
        TWire Message;
        Message.byte(SPREMIUMSHOPOFFERS).string(Category).word(static_cast<int>(Entries.size()));
        for (const TOfferEntry& Entry : Entries) {
            Message.quad(Entry.Id).string(Entry.Name).string(Entry.Description).quad(250).byte(Entry.Label);
            // The sale fields exist on the wire only under this label. A reader that took them at
            // other times would shift all fields after them.
            if (Entry.Label == SHOPLABEL_SALE) Message.quad(1800000000).quad(400);
            Message.byte(Entry.Availability);
            if (Entry.Availability == 1) Message.string("Not for you");
            // One image, then one product, so that each list has an element to check.
            Message.byte(1).string("offer_" + Entry.Name);
            Message.word(1).string("Part").string("Of it").byte(0).string("Details");
        }
        return Message;
    }
    // Joins name and order, as in "C:2", so that one comparison covers the members of a list and
    // their positions.
    static std::vector<std::string> names(const std::vector<TIngameShopCategory>& List) {
        std::vector<std::string> Result;
        for (const TIngameShopCategory& Category : List)
            Result.push_back(Category.Name + ":" + std::to_string(Category.Order));
        return Result;
    }
};
}  // namespace

TEST_F(Store, TheCategoryTreeIsBuiltFromPositionsAndOpensTheStore) {
    TAnnounced Announced(Shop);
    // Roots are numbered by their place in the whole message, children by their place under the
    // parent: C is entry 2 and keeps 2, while B and D, entries 1 and 3, become 0 and 1. B names C
    // before C was listed, so parents can be resolved only once all entries are read. The second A
    // is dropped.
    receive(categories({{"A", ""}, {"B", "C"}, {"C", "", 1}, {"D", "C"}, {"A", ""}}).append(TWire().byte(SPING)));
    EXPECT_EQ(names(Shop.Categories), (std::vector<std::string>{"A:0", "C:2"}));
    ASSERT_EQ(Shop.Categories.size(), 2u);
    const TIngameShopCategory& C = Shop.Categories[1];
    EXPECT_EQ(names(C.Children), (std::vector<std::string>{"B:0", "D:1"}));
    EXPECT_EQ(C.Highlight, 1);
    EXPECT_EQ(C.Description, "About C");
    EXPECT_EQ(C.Icons, std::vector<std::string>{"C.png"});
    EXPECT_FALSE(C.OffersLoaded);
    EXPECT_EQ(Announced.take(), std::vector<std::string>{"balance 500/200 known"});
    // The handler opens the store by queuing an internal message.
    EXPECT_EQ(TakeQueuedTypes(), std::vector<int>{STORE});
}

TEST_F(Store, ACategoriesMessageWithoutBalanceCarriesNoAmounts) {
    // Amounts set beforehand show that the message takes away only the knowledge of the balance:
    // 9/9 stays, but as unknown.
    Shop.setBalance(9, 9);
    TAnnounced Announced(Shop);
    receive(categories({{"Only", ""}}, false));
    EXPECT_EQ(names(Shop.Categories), std::vector<std::string>{"Only:0"});
    EXPECT_FALSE(Shop.BalanceKnown);
    EXPECT_EQ(Announced.take(), std::vector<std::string>{"balance 9/9 unknown"});
}

TEST_F(Store, AChildOfNoRootIsRefusedAndTheOldTreeStays) {
    receive(categories({{"Old", ""}}));
    // Drops the opening queued by the valid tree, so the checks below see only what a refused tree
    // would add.
    TakeQueuedTypes();
    // The first tree names a parent that does not exist. In the second, X hangs below B, which is
    // itself a child: the tree has two levels, and only a root can be a parent.
    for (const std::vector<TCategoryEntry>& Entries :
         {std::vector<TCategoryEntry>{{"A", ""}, {"B", "Nowhere"}}, {{"A", ""}, {"B", "A"}, {"X", "B"}}}) {
        SetConnectionState(GAME_RUNNING);
        EXPECT_FAILS_WITH(receive(categories(Entries)), "Premium Shop: Invalid parent category ");
        // Bytes left over from the refused message must not be taken for the start of the next
        // frame.
        ResetReceiveBuffer();
        EXPECT_EQ(names(Shop.Categories), std::vector<std::string>{"Old:0"});
        EXPECT_TRUE(TakeQueuedTypes().empty());
    }
}

TEST_F(Store, OffersNotListedAreSkippedButCounted) {
    receive(categories({{"Mounts", ""}, {"Boosts", ""}}));
    TAnnounced Announced(Shop);
    // Hidden is left out, yet Camel keeps order 2, its place in the message. The fields of a
    // skipped offer still have to be read, or Camel would start at the wrong byte.
    receive(offers("Mounts", {{7, "Horse", SHOPLABEL_NEW},
                              {8, "Hidden", 0, 2},
                              {9, "Camel", SHOPLABEL_SALE, 1, "  A humped \t beast \n"}})
                .append(TWire().byte(SPING)));
    const TIngameShopCategory Mounts = Shop.getCategory("Mounts");
    ASSERT_EQ(Mounts.Offers.size(), 2u);
    EXPECT_EQ(Mounts.Offers[0].Name, "Horse");
    EXPECT_EQ(Mounts.Offers[0].Order, 0);
    EXPECT_EQ(Mounts.Offers[1].Name, "Camel");
    EXPECT_EQ(Mounts.Offers[1].Order, 2);
    EXPECT_TRUE(Mounts.OffersLoaded);
    const TIngameShopOffer& Camel = Mounts.Offers[1];
    // Only the ends are trimmed; the tab inside the text stays.
    EXPECT_EQ(Camel.Description, "A humped \t beast");
    EXPECT_EQ(Camel.SaleEnd, 1800000000);
    EXPECT_EQ(Camel.RegularPrice, 400);
    EXPECT_EQ(Camel.UnavailableReason, "Not for you");
    EXPECT_EQ(Camel.Images, std::vector<std::string>{"offer_Camel"});
    ASSERT_EQ(Camel.Products.size(), 1u);
    EXPECT_EQ(Camel.Products[0].Details, "Details");
    EXPECT_EQ(Mounts.Offers[0].SaleEnd, 0);  // a new offer carries no sale fields
    EXPECT_EQ(Shop.CurrentCategory, "Mounts");
    EXPECT_EQ(Announced.take(), std::vector<std::string>{"category Mounts"});
}

// The store opens on a categories message, before the offers that follow it: the category shown at the last
// opening is not announced then (its offers went with the old tree; asking again would bring a second answer that
// rebuilds the page after the player chose an offer), and the offers announce their own category.
TEST_F(Store, ANewTreeForgetsTheCategoryShownLastUntilItsOffersArrive) {
    receive(categories({{"Mounts", ""}, {"Boosts", ""}}));
    receive(offers("Mounts", {{7, "Horse"}}));
    TAnnounced Announced(Shop);
    Shop.notifyCurrentCategory();
    EXPECT_EQ(Announced.take(), std::vector<std::string>{"category Mounts"});

    receive(categories({{"Mounts", ""}, {"Boosts", ""}}));
    // Throws away the balance announced with the new tree.
    Announced.take();
    Shop.notifyCurrentCategory();
    EXPECT_EQ(Announced.take(), std::vector<std::string>{});
    receive(offers("Boosts", {{9, "Potion"}}));
    Shop.notifyCurrentCategory();
    // The first line comes from the arriving offers, the second from the request just made.
    EXPECT_EQ(Announced.take(), (std::vector<std::string>{"category Boosts", "category Boosts"}));
}

TEST_F(Store, SuccessSetsTheBalanceAndEndsThePurchase) {
    // The three types differ only in how the text is announced: as a purchase result, as a success
    // message or not at all. The balance is announced first each time, and the blanks around the
    // text are trimmed.
    struct {
        int Type;
        std::vector<std::string> Expected;
    } Cases[] = {
        {0, {"balance 40/30 known", "result 0 Bought."}},
        {1, {"balance 40/30 known", "success Bought."}},
        {2, {"balance 40/30 known"}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        Shop.PurchasePending = true;
        TAnnounced Announced(Shop);
        receive(TWire().byte(SSHOPSUCCESS).byte(Case.Type).string(" Bought. ").quad(40).quad(30));
        EXPECT_FALSE(Shop.PurchasePending);
        EXPECT_EQ(Announced.take(), Case.Expected);
    }
}

TEST_F(Store, EachErrorKindHasItsOwnRoad) {
    // Type 2 concerns the history and types from 5 on are unknown here, so these leave a pending
    // purchase waiting. The text of an unknown type is still read, since the ping behind it has to
    // be found.
    struct {
        int Type;
        bool PendingAfter;
        std::vector<std::string> Expected;
    } Cases[] = {
        {0, false, {"result 2 No."}},
        {1, false, {"result 2 No."}},
        {2, true, {"history error No.", "history done"}},
        {3, false, {"failure No."}},
        {4, false, {"result 1 No."}},
        {5, true, {}},
        {7, true, {}},
        {255, true, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        Shop.PurchasePending = true;
        TAnnounced Announced(Shop);
        receive(TWire().byte(SSHOPERROR).byte(Case.Type).string("\tNo. ").append(TWire().byte(SPING)));
        EXPECT_EQ(Shop.PurchasePending, Case.PendingAfter);
        EXPECT_EQ(Announced.take(), Case.Expected);
    }
}

TEST_F(Store, BalanceMessagesAndTheUpdatingFlag) {
    TAnnounced Announced(Shop);
    // Amounts are signed 32-bit numbers, so 0xFFFFFFFF arrives as -1.
    receive(TWire().byte(SCREDITBALANCE).byte(1).quad(0xFFFFFFFF).quad(12));
    // Here 0 means that updating has begun and 1 that it is over. The balance message between the
    // two carries no amounts: it makes the balance unknown but keeps the old numbers and the
    // updating flag.
    receive(TWire().byte(SUPDATINGBALANCE).byte(0));
    receive(TWire().byte(SCREDITBALANCE).byte(0).append(TWire().byte(SUPDATINGBALANCE).byte(1)));
    EXPECT_EQ(Announced.take(), (std::vector<std::string>{"balance -1/12 known", "balance -1/12 known updating",
                                                          "balance -1/12 unknown updating", "balance -1/12 unknown"}));
    EXPECT_FALSE(Shop.BalanceUpdating);
}

TEST_F(Store, HistoryPagesTellWhetherMoreFollow) {
    // Pages count from 0, so page 3 of 5 has one more after it and page 4 is the last. In the
    // final case, adding 1 to the page in 32 bits would wrap to 0, which is less than the count
    // and would wrongly promise more.
    struct {
        std::uint32_t Page, Count;
        const char* Expected;
    } Cases[] = {
        {0, 1, "history 0/1 last 2"},
        {0, 2, "history 0/2 more 2"},
        {3, 5, "history 3/5 more 2"},
        {4, 5, "history 4/5 last 2"},
        // The last page number the wire can carry has no page after it.
        {0xFFFFFFFF, 0xFFFFFFFF, "history 4294967295/4294967295 last 2"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        std::vector<TIngameShopHistoryEntry> Received;
        // Declared after Received, so it is disconnected before the vector it fills goes away.
        boost::signals2::scoped_connection Connection = Shop.HistorySignal.connect(
            [&](std::uint32_t, std::uint32_t, bool, const std::vector<TIngameShopHistoryEntry>& Entries) {
                Received = Entries;
            });
        TAnnounced Announced(Shop);
        TWire Message;
        Message.byte(STRANSACTIONHISTORY).quad(Case.Page).quad(Case.Count).byte(2);
        Message.quad(1000).byte(1).quad(50).string("From Brina");
        // 0xFFFFFF9C is -100 as a signed 32-bit number: an entry can take coins away.
        Message.quad(2000).byte(0).quad(0xFFFFFF9C).string("Horse");
        receive(Message);
        EXPECT_EQ(Announced.take(), (std::vector<std::string>{Case.Expected, "history done"}));
        ASSERT_EQ(Received.size(), 2u);
        EXPECT_EQ(Received[0].Type, 1);
        EXPECT_EQ(Received[0].Description, "From Brina");
        EXPECT_EQ(Received[1].Amount, -100);
        EXPECT_EQ(Received[1].Time, 2000u);
    }
}

TEST_F(Store, PurchaseDataIsAskedForANameOnly) {
    Shop.PurchasePending = true;
    TAnnounced Announced(Shop);
    // The question for a name ends the pending state just as a result would.
    receive(TWire().byte(SREQUESTPURCHASEDATA).quad(31).byte(1).append(TWire().byte(25).byte(1).byte(2)));
    EXPECT_FALSE(Shop.PurchasePending);
    EXPECT_EQ(Announced.take(), std::vector<std::string>{"data for 31"});

    Shop.PurchasePending = true;
    // Any change to the model has to wait until the service type is known: after the refusal the
    // purchase is still pending and nothing was announced.
    EXPECT_FAILS_WITH(receive(TWire().byte(SREQUESTPURCHASEDATA).quad(31).byte(2)),
                      "unkown service type in request for purchase data");
    ResetReceiveBuffer();
    EXPECT_TRUE(Shop.PurchasePending);
    EXPECT_TRUE(Announced.take().empty());
}
