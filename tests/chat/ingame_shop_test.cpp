/*
 * Tests the shop manager together with the texts of its offers and history entries. Requests to
 * the server end in hooks that append a line to Sent, while answers are played by calling the
 * manager's setters or changing its fields, and tests listen on its signals to see what gets
 * announced. The manager is a single instance that keeps its state between tests, so the fixture
 * undoes slots, fields, hooks, clock and time zone after each one. The fixed clock and the UTC
 * zone let dates and remaining times be compared as exact text.
 */
#include "chat/ingame_shop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "appstate/message_queue.h"
#include "chat/store_hooks.h"
#include "platform/wall_clock.h"

namespace {
constexpr std::int64_t NOW = 1800000000;  // 2027-01-15 08:00:00 UTC
constexpr std::int64_t MINUTE = 60;
constexpr std::int64_t HOUR = 3600;
constexpr TColor ORANGE(247, 175, 72);
constexpr TColor GREY(120, 120, 120);

// Filled by the hooks that SetUp installs and emptied there before each test. The order of the
// lines is the order of the requests.
std::vector<std::string> Sent;

struct TSection {
    // The defaults allow an expected section without colour to be written as {"Outfit"}. The
    // comparison below covers Color even when HasColor is false, so such a section must also carry
    // the default colour.
    TSection(std::string Text, bool HasColor = false, TColor Color = {})
        : Text(std::move(Text)), HasColor(HasColor), Color(Color) {}
    bool operator==(const TSection&) const = default;

    std::string Text;
    bool HasColor = false;
    TColor Color;
};

std::vector<TSection> Sections(const TFormattedText& Text) {
    std::vector<TSection> Result;
    for (const TTextSection& Section : Text.getSections())
        Result.push_back({Section.Text, Section.HasColor, Section.Color});
    return Result;
}

// GoogleTest prints sections with this when a comparison fails. It has to stay in the namespace of
// TSection, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& Stream, const TSection& Section) {
    Stream << '"' << Section.Text << '"';
    if (Section.HasColor) Stream << " (" << Section.Color.R << ',' << Section.Color.G << ',' << Section.Color.B << ')';
    return Stream;
}

TIngameShopOffer Offer(std::uint32_t Id, const std::string& Name, std::int32_t Price = 100) {
    TIngameShopOffer Result;
    Result.Id = Id;
    Result.Name = Name;
    Result.Price = Price;
    return Result;
}

// Takes categories as well as offers, since it needs only a Name in each element.
std::vector<std::string> Names(const auto& List) {
    std::vector<std::string> Result;
    for (const auto& Element : List) Result.push_back(Element.Name);
    return Result;
}

// The manager lives for the whole program: every test starts it afresh, with recording hooks, a fixed clock and
// local time in UTC.
class Store : public ::testing::Test {
protected:
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();

    // Stays empty when TZ was not set; TearDown then removes the variable instead of restoring it.
    // It is a copy because setenv may invalidate the pointer that getenv returned.
    std::string SavedZone;

    void SetUp() override {
        if (const char* Zone = std::getenv("TZ")) SavedZone = Zone;
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the changed TZ; TearDown does the same after putting the old
        // value back.
        tzset();
        SetWallClockForTests([] { return NOW; });
        Sent.clear();
        StoreHooks().SendOpenShop = [](int Kind, const std::string& Category) {
            Sent.push_back("open " + std::to_string(Kind) + " " + Category);
        };
        StoreHooks().SendBuyShopOffer = [](std::uint32_t Id) { Sent.push_back("buy " + std::to_string(Id)); };
        StoreHooks().SendTransferCoins = [](const std::string& Recipient, std::uint32_t Amount) {
            Sent.push_back("transfer " + Recipient + " " + std::to_string(Amount));
        };
        GetControlMessageQueue().clear();
    }
    void TearDown() override {
        // The slots hold references to local variables of the test that connected them, so none
        // may remain when the next test makes the manager announce something. These three signals
        // share one type and fit in a loop; the others are disconnected singly.
        for (auto* Signal : {&Shop.HistoryErrorSignal, &Shop.SuccessMessageSignal, &Shop.FailureMessageSignal})
            Signal->disconnect_all_slots();
        Shop.PurchaseResultSignal.disconnect_all_slots();
        Shop.BalanceSignal.disconnect_all_slots();
        Shop.CategorySignal.disconnect_all_slots();
        Shop.HistorySignal.disconnect_all_slots();
        Shop.PurchaseDataRequestSignal.disconnect_all_slots();
        Shop.HistoryFinishedSignal.disconnect_all_slots();
        // The fields are assigned directly instead of through the setters, with every slot already
        // gone.
        Shop.CurrentCategory.clear();
        Shop.Categories.clear();
        Shop.Balance = {};
        Shop.PurchasePending = Shop.BalanceKnown = Shop.BalanceUpdating = false;
        StoreHooks() = TStoreHooks();
        SetWallClockForTests({});
        GetControlMessageQueue().clear();
        if (SavedZone.empty())
            unsetenv("TZ");
        else
            setenv("TZ", SavedZone.c_str(), 1);
        tzset();
    }

    // Roots "Outfits" (children "Hats", "Capes") and "Mounts" (child "Hats" again).
    void installTree() {
        // The two "Hats" differ in their description, which tells a test which of them a search by
        // name has found.
        TIngameShopCategory Outfits("Outfits", "", {}, 0, 0), Mounts("Mounts", "", {}, 1, 0);
        Outfits.Children = {TIngameShopCategory("Hats", "first", {}, 0, 0), TIngameShopCategory("Capes", "", {}, 1, 0)};
        Mounts.Children = {TIngameShopCategory("Hats", "second", {}, 0, 0)};
        Shop.Categories = {Outfits, Mounts};
    }
};
}  // namespace

TEST_F(Store, OnePurchaseOrTransferAtATimeUntilTheAnswerClearsTheFlag) {
    // The first purchase sets PurchasePending. Until that is cleared, the second purchase and the
    // transfer are dropped, not queued: only "buy 7" is ever sent.
    Shop.purchaseOffer(7);
    Shop.purchaseOffer(8);
    Shop.transferCoins("Anna", 250);
    EXPECT_EQ(Sent, std::vector<std::string>{"buy 7"});
    EXPECT_TRUE(Shop.PurchasePending);

    Shop.PurchasePending = false;  // as the store's answer does
    // A transfer sets the same flag, so this time the purchase of offer 8 is the one dropped.
    Shop.transferCoins("Anna", 250);
    Shop.purchaseOffer(8);
    EXPECT_EQ(Sent, (std::vector<std::string>{"buy 7", "transfer Anna 250"}));

    // A purchase that could not be sent leaves nothing pending.
    Shop.PurchasePending = false;
    // Without a hook the send throws. The flag must be down again afterwards, or every later
    // purchase and transfer would be dropped with no answer coming to clear it.
    StoreHooks().SendBuyShopOffer = nullptr;
    EXPECT_THROW(Shop.purchaseOffer(9), TMyException);
    EXPECT_FALSE(Shop.PurchasePending);
}

TEST_F(Store, OpeningAsksTheServerOrOpensTheDialog) {
    // With true the request goes to the server and no control message is queued; with false,
    // below, a STORE message is queued and nothing is sent, so Sent keeps its one line.
    Shop.openStore(true, 6, "Boosts");
    EXPECT_EQ(Sent, std::vector<std::string>{"open 6 Boosts"});
    EXPECT_EQ(GetControlMessageQueue().size(), 0);

    Shop.openStore(false, 0, "");
    EXPECT_EQ(Sent.size(), 1u);
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_EQ(GetControlMessageQueue().pop().Type, STORE);
}

// The discount is 100 minus the price as a percentage of the regular price. For 7 of 8 that is 100
// - 87.5 = 12.5, shown as 13, where rounding halves to even would give 12. For 200 of 300 it is
// 33.3, shown as 33.
TEST_F(Store, DiscountRoundsHalvesAwayFromZero) {
    struct {
        std::int32_t Price, RegularPrice;
        const char* Expected;
    } Cases[] = {
        {750, 1000, "-25%"},   {200, 300, "-33%"}, {100, 300, "-67%"},
        {1, 8, "-88%"},        {7, 8, "-13%"},     {1000, 0, "-0%"},  // no regular price: the price itself
        {0, 0, "-0%"},                                                // nothing to divide by
        {1200, 1000, "--20%"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        TIngameShopOffer Sale = Offer(1, "Outfit", Case.Price);
        Sale.RegularPrice = Case.RegularPrice;
        EXPECT_EQ(Sale.getDiscountText(), Case.Expected);
    }
}

// Remainders are cut, never rounded up: 50 hours are 2 days with 2 hours dropped, and one second
// short of 24 hours is still 23 hours. The end itself already counts as over and gives an empty
// text.
TEST_F(Store, TimeLeftCountsWholeDaysThenWholeHours) {
    struct {
        std::int64_t Left;
        const char* Expected;
    } Cases[] = {
        {90 * MINUTE, "1 hour"},
        {59 * MINUTE, "less than 1 hour"},
        {1, "less than 1 hour"},
        {2 * HOUR, "2 hours"},
        {24 * HOUR - 1, "23 hours"},
        {24 * HOUR, "1 day"},
        {50 * HOUR, "2 days"},
        {0, ""},
        {-HOUR, ""},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Left);
        TIngameShopOffer Sale = Offer(1, "Outfit");
        Sale.SaleEnd = NOW + Case.Left;
        EXPECT_EQ(Sale.getTimeLeftText(), Case.Expected);
    }
}

TEST_F(Store, OfferLinesAndSaleTexts) {
    TIngameShopOffer Sale = Offer(1, "Outfit", 750);
    Sale.RegularPrice = 1000;
    Sale.Label = SHOPLABEL_SALE;
    // The clock stands at 2027-01-15 08:00, so 50 hours later is 2027-01-17 10:00, the date
    // expected in the sale end text below.
    Sale.SaleEnd = NOW + 50 * HOUR;
    TIngameShopOffer Ended = Sale;
    Ended.SaleEnd = NOW - HOUR;
    TIngameShopOffer Unavailable = Offer(2, "Mount", 500);
    // An unavailable offer has its name and price in grey, while the label keeps its orange.
    Unavailable.Availability = 1;
    Unavailable.Label = SHOPLABEL_LAST_CHANCE;
    TIngameShopOffer Dearer = Offer(3, "Hat", 900);  // a regular price below the price shows no discount
    Dearer.RegularPrice = 800;
    Dearer.SaleEnd = NOW + HOUR;
    TIngameShopOffer OddLabel = Offer(4, "Cape", 10);
    // A label number that has no text adds no section, so the line begins with the name.
    OddLabel.Label = 4;

    struct {
        const TIngameShopOffer& Line;
        std::vector<TSection> Expected;
    } Cases[] = {
        {Sale, {{"Sale ", true, ORANGE}, {"Outfit"}, {" | 750 Coins"}, {" (-25%, 2 days left)"}}},
        {Ended, {{"Sale ", true, ORANGE}, {"Outfit"}, {" | 750 Coins"}, {" (-25%,  left)"}}},
        {Unavailable, {{"Last Chance ", true, ORANGE}, {"Mount", true, GREY}, {" | 500 Coins", true, GREY}}},
        {Dearer, {{"Hat"}, {" | 900 Coins"}}},
        {OddLabel, {{"Cape"}, {" | 10 Coins"}}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Line.Name);
        EXPECT_EQ(Sections(Case.Line.getListText()), Case.Expected);
    }

    EXPECT_EQ(Sale.getSalePriceText(), "Sale price: 750 Coins (-25%, original price: 1000 Coins)");
    EXPECT_EQ(Sale.getSaleEndText(), "Sale ends: 2027-01-17 10:00 (2 days left)");
    EXPECT_EQ(Ended.getSaleEndText(), "Sale ends: 2027-01-15 07:00 ( left)");
    EXPECT_EQ(Dearer.getSalePriceText(), "Sale price: 900 Coins (--13%, original price: 800 Coins)");
}

// Only type 0 shows the amount: red below zero, green with a plus sign above, and no colour for
// zero itself. Types 1 and 2 put a word in its place, and type 3 puts nothing there.
TEST_F(Store, HistoryLinesShowTheAmountByKind) {
    const TColor RED(211, 60, 60), GREEN(68, 173, 37), BLUE(14, 132, 218);
    const std::string Time = "2027-01-15, 08:00:00: ";
    struct {
        std::int32_t Type, Amount;
        std::vector<TSection> Expected;
    } Cases[] = {
        {0, -250, {{Time}, {"-250", true, RED}, {" Outfit"}}},
        {0, 250, {{Time}, {"+250", true, GREEN}, {" Outfit"}}},
        {0, 0, {{Time}, {"0"}, {" Outfit"}}},
        {1, 250, {{Time}, {"Gift", true, BLUE}, {" Outfit"}}},
        {2, 250, {{Time}, {"Refunded", true, BLUE}, {" Outfit"}}},
        {3, 250, {{Time}, {" Outfit"}}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Type << " " << Case.Amount);
        const TIngameShopHistoryEntry Entry{static_cast<std::uint32_t>(NOW), Case.Amount, "Outfit", Case.Type};
        EXPECT_EQ(Sections(Entry.getListText()), Case.Expected);
    }
}

TEST_F(Store, SortingByOrderThenByTheNamesBytes) {
    // Signed orders; equal orders by unsigned bytes, a name before its longer continuation.
    TIngameShopCategory Parent("Parent", "", {}, 1, 0);
    Parent.Children = {TIngameShopCategory("b", "", {}, 0, 0), TIngameShopCategory("a", "", {}, 2, 0)};
    Parent.Offers = {Offer(1, "z"), Offer(2, "a")};
    // The last letter is written as \x65 because a plain "e" after \xE9 would be read as another
    // hex digit of that escape.
    Shop.Categories = {TIngameShopCategory("axe", "", {}, 1, 0), TIngameShopCategory("\xE9p\xE9\x65", "", {}, 1, 0),
                       TIngameShopCategory("Axe", "", {}, 1, 0), Parent,
                       TIngameShopCategory("Ax", "", {}, 1, 0),  TIngameShopCategory("Last", "", {}, 5, 0),
                       TIngameShopCategory("Zed", "", {}, -1, 0)};
    // "Zed" leads with order -1 and "Last" ends with 5. Among those of order 1, capitals come
    // before small letters, and the name starting with byte 0xE9 comes last; compared as signed
    // characters it would come first.
    Shop.sortCategories();
    EXPECT_EQ(Names(Shop.Categories),
              (std::vector<std::string>{"Zed", "Ax", "Axe", "Parent", "axe", "\xE9p\xE9\x65", "Last"}));
    const TIngameShopCategory Sorted = Shop.getCategory("Parent");
    EXPECT_EQ(Names(Sorted.Children), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(Names(Sorted.Offers), (std::vector<std::string>{"z", "a"}));  // left as they were

    // Each placement gives an offer id, a category name and an order. Unlike sortCategories(),
    // setOffers() does sort the offers: "first" has order 0, and the other three share order 3 and
    // go by name.
    Shop.setOffers("Parent", {Offer(1, "axe"), Offer(2, "Axe"), Offer(3, "Ax"), Offer(4, "first")},
                   {{1, "", 3}, {2, "", 3}, {3, "", 3}, {4, "", 0}});
    EXPECT_EQ(Names(Shop.getCategory("Parent").Offers), (std::vector<std::string>{"first", "Ax", "Axe", "axe"}));
}

TEST_F(Store, OffersReplaceThoseOfTheirCategoryAlone) {
    installTree();
    std::vector<TIngameShopCategory> Announced;
    Shop.CategorySignal.connect([&](TIngameShopCategory Category) { Announced.push_back(Category); });

    // No offers have been set, so there is no current category to announce.
    Shop.notifyCurrentCategory();
    EXPECT_TRUE(Announced.empty());  // no offers yet

    Shop.setOffers("Capes", {Offer(5, "Red cape")}, {{5, "Capes", 0}});
    // The first "Hats" found depth first is the child of "Outfits"; an id placed twice gives two copies, an id
    // without an offer is skipped.
    Shop.setOffers("Hats", {Offer(1, "Straw hat")}, {{1, "", 0}});
    // Offer 2 is placed at orders 1 and 2 and offer 1 at order 4, which gives "Top hat" twice and
    // then "Straw hat". The list from the call before is replaced, not extended.
    Shop.setOffers("Hats", {Offer(1, "Straw hat"), Offer(2, "Top hat")},
                   {{2, "", 1}, {9, "", 0}, {1, "", 4}, {2, "", 2}});
    const TIngameShopCategory Hats = Shop.getCategory("Hats");
    EXPECT_EQ(Hats.Description, "first");
    EXPECT_TRUE(Hats.OffersLoaded);
    ASSERT_EQ(Names(Hats.Offers), (std::vector<std::string>{"Top hat", "Top hat", "Straw hat"}));
    // The order comes from the placement, so the two copies of one offer can differ in it.
    EXPECT_EQ(Hats.Offers[0].Order, 1);
    EXPECT_EQ(Hats.Offers[2].Order, 4);
    EXPECT_EQ(Names(Shop.getCategory("Capes").Offers), std::vector<std::string>{"Red cape"});
    // Both categories of that name are emptied and marked loaded; only the first receives the offers.
    EXPECT_TRUE(Shop.Categories[1].Children[0].OffersLoaded);
    EXPECT_TRUE(Shop.Categories[1].Children[0].Offers.empty());
    EXPECT_EQ(Shop.CurrentCategory, "Hats");
    // One announcement for each of the three setOffers() calls so far, the repeated one for "Hats"
    // included.
    ASSERT_EQ(Announced.size(), 3u);
    EXPECT_EQ(Names(Announced.back().Offers), Names(Hats.Offers));

    // Offers for a category the tree lacks are dropped without a word.
    Shop.setOffers("Boosts", {Offer(3, "XP boost")}, {{3, "Boosts", 0}});
    EXPECT_EQ(Shop.CurrentCategory, "Hats");
    EXPECT_EQ(Announced.size(), 3u);

    // Announces the current category again without any change to it.
    Shop.notifyCurrentCategory();
    ASSERT_EQ(Announced.size(), 4u);
    EXPECT_EQ(Announced.back().Name, "Hats");
    // A real category may have order -1 too, as "Zed" does in the sorting test, so the order alone
    // does not prove that a name is missing.
    EXPECT_EQ(Shop.getCategory("Boosts").Order, -1);  // a default category
}

// Every setter announces the whole state, not just its own part. setBalance() makes the balance
// known but leaves the updating flag alone; setBalanceUnknown() clears only the known flag, so 500
// and 200 stay. A balance of -1 is stored as given and counts as known.
TEST_F(Store, BalanceChangesAnnounceTheBalanceAndBothFlags) {
    struct TAnnounced {
        std::int32_t Coins, Transferable;
        bool Known, Updating;
        bool operator==(const TAnnounced&) const = default;
    };
    std::vector<TAnnounced> Announced;
    Shop.BalanceSignal.connect([&](TIngameShopBalance Balance, bool Known, bool Updating) {
        Announced.push_back({Balance.Coins, Balance.TransferableCoins, Known, Updating});
    });
    Shop.setBalanceUpdating(true);
    Shop.setBalance(500, 200);
    Shop.setBalanceUnknown();
    Shop.setBalanceUpdating(false);
    Shop.setBalance(-1, 0);
    const std::vector<TAnnounced> Expected = {
        {0, 0, false, true},      {500, 200, true, true}, {500, 200, false, true},
        {500, 200, false, false}, {-1, 0, true, false},
    };
    EXPECT_EQ(Announced, Expected);
    EXPECT_TRUE(Shop.BalanceKnown);
}
