/*
 * Drives the market's offer lists, sort orders, statistics, detail texts and limits through free
 * functions that work on state shared by the whole process. The fixture fixes the time zone, loads
 * the object types once for the suite, and brings the market to an empty state with lowered update
 * flags before each test. Tests then feed offers, details or statistics in and read them back by
 * list, side and index, so most expectations also pin the order of a list. Expected texts carry
 * formatted numbers and end times, which is why the zone has to be the same on every machine.
 */
#include "chat/market_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "chat/ingame_shop.h"
#include "tests/support/support.h"
#include "tools/forge/demo_types.h"
#include "world/object_types.h"

namespace {
constexpr std::uint32_t NOON = 1800014400;  // 2027-01-15 12:00:00 UTC

class TMarket : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The expected texts hold end times such as "2027-01-15 12:00:00", which fit NOON only in
        // UTC. tzset makes the C library take up the changed variable before a time is formatted.
        setenv("TZ", "UTC", 1);
        tzset();
        LoadObjectTypes(OLVEK_DATA_DIR "/Olvek.dat");
    }
    static void TearDownTestSuite() { FreeObjectTypes(); }
    void SetUp() override {
        // Fetching an update flag also lowers it, so the loop after ExitMarket leaves each test
        // with the three flags down, whatever an earlier test or the exit itself raised.
        ExitMarket();
        for (const int OfferType : {MARKETOFFERTYPE_HISTORY, MARKETOFFERTYPE_OWNOFFER, MARKETOFFERTYPE_BROWSEOFFER})
            FetchMarketUpdateFlag(OfferType);
    }
    void TearDown() override {
        ExitMarket();
        // The shop manager is a singleton and outlives the test. A balance left known here would
        // give later tests a coin count they did not set up.
        TIngameShopManager::getInstance()->BalanceKnown = false;
    }

    // Leaves open only what the sorting and lookup tests vary; object, state and seller stay the
    // same. An Amount of 0 passes through and removes the offer with that timestamp and counter.
    static void Browse(bool Buy, std::uint32_t Timestamp, std::uint16_t Counter, int Amount, std::uint32_t Price) {
        SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, Buy, {Timestamp, Counter}, DEMO_SWORD, Amount, Price,
                       MARKET_OFFER_STATE_NONE, "Brina Vale");
    }
    // Reads one side in its current list order without sorting it, so a caller that expects best
    // price first has to call SortMarketOffers before.
    static std::vector<std::uint32_t> Prices(bool Buy) {
        std::vector<std::uint32_t> Result;
        for (int Index = 0; Index < GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, Buy); ++Index)
            Result.push_back(GetBrowseOfferPrice(Buy, Index));
        return Result;
    }
    // Takes the whole side in list order. Comparing the result with an expected vector therefore
    // checks the count, the order and the absence of duplicates at once.
    static std::vector<TMarketOfferID> IDs(int OfferType, bool Buy) {
        std::vector<TMarketOfferID> Result;
        for (int Index = 0; Index < GetNumberOfMarketOffers(OfferType, Buy); ++Index)
            Result.push_back(GetMarketOfferID(OfferType, Buy, Index));
        return Result;
    }
    // A sell side busy enough for its average to count: ten transactions on five days.
    static void SetReferencePrice(std::uint32_t Price) {
        // The object is named first so that statistics of an earlier call play no part. The sum is
        // ten times Price, making the average exactly Price, and 10ull keeps that product in 64
        // bits for large prices.
        SetMarketDetailObject(DEMO_SWORD);
        AddMarketStatistics(false, 10, 10ull * Price, Price, Price, 5);
    }
};
}  // namespace

// A history entry ends in its state, and a completed one depends on the side: "bought" for a buy
// offer, "sold" for a sell offer. A history state of none reads "unknown", while an own offer
// shows no state. A browse entry leaves out the object and names the character instead.
TEST_F(TMarket, EachListNamesItsOfferInItsOwnWords) {
    struct {
        int OfferType;
        bool Buy;
        int State;
        const char* Expected;
    } Cases[] = {
        {MARKETOFFERTYPE_HISTORY, true, MARKET_OFFER_CANCELLED,
         "sword: amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00 / cancelled"},
        {MARKETOFFERTYPE_HISTORY, false, MARKET_OFFER_EXPIRED,
         "sword: amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00 / expired"},
        {MARKETOFFERTYPE_HISTORY, true, MARKET_OFFER_COMPLETED,
         "sword: amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00 / bought"},
        {MARKETOFFERTYPE_HISTORY, false, MARKET_OFFER_COMPLETED,
         "sword: amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00 / sold"},
        {MARKETOFFERTYPE_HISTORY, false, MARKET_OFFER_STATE_NONE,
         "sword: amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00 / unknown"},
        {MARKETOFFERTYPE_OWNOFFER, true, MARKET_OFFER_STATE_NONE,
         "sword: amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00"},
        {MARKETOFFERTYPE_BROWSEOFFER, false, MARKET_OFFER_STATE_NONE,
         "amount 3 / 1,500 gold each / 4,500 gold total / ends 2027-01-15 12:00:00 (offer from Brina Vale)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        // Every case reads index 0, so the offers of the case before have to go first.
        ClearAllMarketOffers();
        SetMarketOffer(Case.OfferType, Case.Buy, {NOON, 1}, DEMO_SWORD, 3, 1500, Case.State,
                       Case.OfferType == MARKETOFFERTYPE_BROWSEOFFER ? "Brina Vale" : "");
        EXPECT_EQ(GetMarketEntryName(Case.OfferType, Case.Buy, 0), Case.Expected);
        // The buy and sell sides of a list are separate; an offer set on one must not show up on
        // the other.
        EXPECT_EQ(GetNumberOfMarketOffers(Case.OfferType, !Case.Buy), 0);
    }
    // The offers dialog's narrow lists get the browse offer in fewer words.
    EXPECT_EQ(GetBrowseOfferRow(false, 0), "3 x 1,500 = 4,500 gold, ends 01-15 12:00 (Brina Vale)");
    // Only index 0 exists, so index 1 gives the placeholder text.
    EXPECT_EQ(GetBrowseOfferRow(false, 1), "(unknown)");
}

TEST_F(TMarket, TheTotalOfALargeOfferIsCountedIn64Bits) {
    // 60,000 times 100,000 is 6,000,000,000, past the 32-bit limit of 4,294,967,295. A product
    // taken in 32 bits would wrap to 1,705,032,704.
    Browse(true, NOON, 1, 60000, 100000);
    EXPECT_EQ(GetMarketEntryName(MARKETOFFERTYPE_BROWSEOFFER, true, 0),
              "amount 60,000 / 100,000 gold each / 6,000,000,000 gold total / ends 2027-01-15 12:00:00 (offer from "
              "Brina Vale)");
}

TEST_F(TMarket, AnOfferOfAKnownIdIsReplacedAtTheEndAndAmountZeroRemovesIt) {
    SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, {NOON, 1}, DEMO_SWORD, 3, 100, MARKET_OFFER_STATE_NONE, "");
    SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, {NOON, 2}, DEMO_SWORD, 4, 100, MARKET_OFFER_STATE_NONE, "");
    // This repeats the id of the first offer. The old record disappears and the new one goes to
    // the end, so the ids read 2, 1 and index 1 holds the amount 5.
    SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, {NOON, 1}, DEMO_SWORD, 5, 100, MARKET_OFFER_STATE_NONE, "");
    EXPECT_EQ(IDs(MARKETOFFERTYPE_OWNOFFER, false), (std::vector<TMarketOfferID>{{NOON, 2}, {NOON, 1}}));
    EXPECT_EQ(GetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, 1)->Amount, 5);
    EXPECT_TRUE(FetchMarketUpdateFlag(MARKETOFFERTYPE_OWNOFFER));
    // The first fetch lowered the flag, so a second one without a change in between answers false.
    // The history flag was never raised, since each list has its own.
    EXPECT_FALSE(FetchMarketUpdateFlag(MARKETOFFERTYPE_OWNOFFER));
    EXPECT_FALSE(FetchMarketUpdateFlag(MARKETOFFERTYPE_HISTORY));

    // The price is still 100 here because removal goes by the amount alone. Taking an offer out
    // raises the update flag just as adding one does.
    SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, {NOON, 2}, DEMO_SWORD, 0, 100, MARKET_OFFER_STATE_NONE, "");
    EXPECT_EQ(IDs(MARKETOFFERTYPE_OWNOFFER, false), (std::vector<TMarketOfferID>{{NOON, 1}}));
    EXPECT_TRUE(FetchMarketUpdateFlag(MARKETOFFERTYPE_OWNOFFER));
}

TEST_F(TMarket, BrowseOffersSortByBestPriceThenByTimeAndCounter) {
    // On the buy side the highest price is best. The timestamps grow with the price, so the
    // expected order 700, 600, 500 runs against time and can only come from the price.
    for (const std::uint32_t Price : {500u, 700u, 600u}) Browse(true, NOON + Price, 0, 1, Price);
    SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, true);
    EXPECT_EQ(Prices(true), (std::vector<std::uint32_t>{700, 600, 500}));

    // On the sell side the lowest price is best, so the offer at 200 leads although it came last.
    // Among those at 300 the earlier time wins first, putting counter 9 at NOON before counter 1
    // at NOON + 5; the counter decides only between equal times.
    Browse(false, NOON + 5, 2, 1, 300);
    Browse(false, NOON + 5, 1, 1, 300);
    Browse(false, NOON, 9, 1, 300);
    Browse(false, NOON, 1, 1, 200);
    SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false);
    EXPECT_EQ(IDs(MARKETOFFERTYPE_BROWSEOFFER, false),
              (std::vector<TMarketOfferID>{{NOON, 1}, {NOON, 9}, {NOON + 5, 1}, {NOON + 5, 2}}));
    EXPECT_EQ(GetBrowsedObjectType(), DEMO_SWORD);
}

TEST_F(TMarket, ARefusedOfferChangesNothing) {
    Browse(true, NOON, 1, 3, 100);
    // Lowers the flag raised by the accepted offer, so that the last check can tell whether a
    // refused call raised it again.
    FetchMarketUpdateFlag(MARKETOFFERTYPE_BROWSEOFFER);
    // The refused calls reuse the id of the stored offer. If the old record were dropped before
    // the arguments are checked, the count below would fall to 0.
    EXPECT_FAILS_WITH(SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {NOON, 1}, 0, 3, 100, 4, ""),
                      "ObjectType != 0");
    EXPECT_FAILS_WITH(SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {NOON, 1}, DEMO_SWORD, 3, 0, 4, ""),
                      "PricePerObject != 0");
    EXPECT_FAILS_WITH(SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {NOON, 1}, DEMO_SWORD, 3, 100, 4, nullptr),
                      "CharacterName != NULL");
    EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, true), 1);
    EXPECT_FALSE(FetchMarketUpdateFlag(MARKETOFFERTYPE_BROWSEOFFER));
}

// With empty lists every index is out of range, -1 included. The answer is the empty value of each
// return type: a null pointer, a null id, zero, an empty string, or "(unknown)" for an entry name.
TEST_F(TMarket, LookupsOutOfRangeAnswerNothing) {
    EXPECT_EQ(GetMarketOffer(MARKETOFFERTYPE_HISTORY, true, 0), nullptr);
    EXPECT_TRUE(GetMarketOfferID(MARKETOFFERTYPE_HISTORY, true, -1).isNull());
    EXPECT_EQ(GetMarketEntryName(MARKETOFFERTYPE_OWNOFFER, false, 3), "(unknown)");
    EXPECT_EQ(GetBrowseOfferAmount(true, 0), 0);
    EXPECT_EQ(GetBrowseOfferPrice(false, 0), 0u);
    EXPECT_EQ(GetBrowsedObjectType(), 0);
    EXPECT_EQ(GetMarketDetailLine(true, 0), "");
}

// Both bounds are inclusive: at a reference of 1000 a buy price of 750 and a sell price of 1250
// are dubious, 751 and 1249 are not. The cases at 3 fit a quarter taken in whole numbers: 3 / 4 is
// 0, so both bounds fall on 3 itself.
TEST_F(TMarket, DubiousPricesLieAQuarterBeyondTheReferencePrice) {
    EXPECT_FALSE(IsDubiousMarketPrice(true, 1));  // no reference price yet
    struct {
        std::uint32_t Reference;
        bool Buy;
        std::uint32_t Price;
        bool Dubious;
    } Cases[] = {
        {1000, true, 750, true},    {1000, true, 751, false}, {1000, false, 1250, true},
        {1000, false, 1249, false}, {3, true, 3, true},       {3, false, 3, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Reference << (Case.Buy ? " buy " : " sell ") << Case.Price);
        SetReferencePrice(Case.Reference);
        // Stops the test if the reference price did not take hold, since without one no price
        // counts as dubious and the next check would mislead.
        ASSERT_EQ(GetMarketReferencePrice(), Case.Reference);
        EXPECT_EQ(IsDubiousMarketPrice(Case.Buy, Case.Price), Case.Dubious);
    }
}

// The first case just meets both thresholds, ten transactions on five days, and gives 1500 / 10 =
// 150. One day or one transaction less gives 0, meaning no reference price, and so does a buy side
// that is just as busy.
TEST_F(TMarket, OnlyABusySellSideMakesTheReferencePrice) {
    struct {
        bool Buy;
        std::uint64_t Transactions;
        int ActiveDays;
        std::uint64_t Reference;
    } Cases[] = {
        {false, 10, 5, 150},
        {false, 10, 4, 0},
        {false, 9, 5, 0},
        {true, 10, 5, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Transactions << " on " << Case.ActiveDays << " days");
        // Comes before the statistics in each case so that the busy sell side of the first case
        // does not count in the ones after it.
        SetMarketDetailObject(DEMO_SWORD);
        AddMarketStatistics(Case.Buy, Case.Transactions, 150 * Case.Transactions, 200, 100, Case.ActiveDays);
        EXPECT_EQ(GetMarketReferencePrice(), Case.Reference);
    }
}

TEST_F(TMarket, StatisticsShowTheRoundedAverageAndDetailsTheirLines) {
    SetMarketDetailObject(DEMO_SWORD);
    // Lowers the flag raised by naming the object. The detail with an empty value that follows
    // must leave it down, because such a detail adds no line.
    FetchMarketDetailsUpdateFlag();
    AddMarketDetail("Attack", "", false);
    EXPECT_FALSE(FetchMarketDetailsUpdateFlag());
    // The last argument asks for a closing period: the description gets one in its line, the
    // weight does not.
    AddMarketDetail("Description", "A sharp blade", true);
    AddMarketDetail("Weight", "35.00 oz", false);
    // 3 transactions of 1,000,000,001 gold together: the average 333,333,333.67 rounds up. The total passes the
    // 32-bit range, as sums over many days do.
    AddMarketStatistics(true, 3, 1000000001, 4000000000u, 7, 2);
    // 5,000,000,002 / 4 is 1,250,000,000.5, so this case pins that an exact half rounds up.
    AddMarketStatistics(false, 4, 5000000002ull, 2000, 1000, 1);
    EXPECT_TRUE(FetchMarketDetailsUpdateFlag());
    EXPECT_EQ(GetMarketDetailObject(), DEMO_SWORD);
    ASSERT_EQ(GetNumberOfMarketDetailLines(true), 2);
    EXPECT_EQ(GetMarketDetailLine(true, 0), "Description: A sharp blade.");
    EXPECT_EQ(GetMarketDetailLine(true, 1), "Weight: 35.00 oz");
    // The buy block stands before the sell block. The number of active days, the last argument
    // above, does not appear in the lines.
    const std::vector<std::string> Expected = {"Buy Offers:",
                                               "  Number of Transactions: 3",
                                               "  Highest Price: 4,000,000,000 gold",
                                               "  Average Price: 333,333,334 gold",
                                               "  Lowest Price: 7 gold",
                                               "Sell Offers:",
                                               "  Number of Transactions: 4",
                                               "  Highest Price: 2,000 gold",
                                               "  Average Price: 1,250,000,001 gold",
                                               "  Lowest Price: 1,000 gold"};
    // The loop below indexes up to the expected size, so a wrong count has to end the test here.
    ASSERT_EQ(GetNumberOfMarketDetailLines(false), static_cast<int>(Expected.size()));
    for (int Index = 0; Index < static_cast<int>(Expected.size()); ++Index)
        EXPECT_EQ(GetMarketDetailLine(false, Index), Expected[Index]);

    EXPECT_FAILS_WITH(AddMarketDetail(nullptr, "x", false), "Name != NULL");
    EXPECT_FAILS_WITH(AddMarketDetail("Weight", nullptr, false), "Value != NULL");
    // Changing the object to 0 drops the detail lines and the statistics of both sides together.
    SetMarketDetailObject(0);
    EXPECT_EQ(GetNumberOfMarketDetailLines(true), 0);
    EXPECT_EQ(GetNumberOfMarketDetailLines(false), 0);
}

TEST_F(TMarket, ADetailLineIsCutAt255Characters) {
    SetMarketDetailObject(DEMO_SWORD);
    // "Description: " takes 13 characters, which leaves 255 - 13 = 242 for the value. The period
    // asked for by the last argument would stand behind 300 characters and is cut off too.
    AddMarketDetail("Description", std::string(300, 'x').c_str(), true);
    EXPECT_EQ(GetMarketDetailLine(true, 0), "Description: " + std::string(255 - 13, 'x'));
}

TEST_F(TMarket, DepotItemsAndCoinsAreOwned) {
    // The arrows arrive as two entries, 70 and 5. The owned count is that of the first entry, 70
    // and not 75, while both stay in the depot list; with the sword that makes the three entries
    // checked below, the two refused calls adding none.
    AddDepotItem(DEMO_ARROW, 70);
    AddDepotItem(DEMO_SWORD, 2);
    AddDepotItem(DEMO_ARROW, 5);
    EXPECT_EQ(GetOwnedItemCount(DEMO_ARROW), 70);
    EXPECT_EQ(GetOwnedItemCount(DEMO_SHIELD), 0);
    EXPECT_FAILS_WITH(AddDepotItem(0, 1), "ObjectType != 0");
    EXPECT_FAILS_WITH(AddDepotItem(DEMO_SWORD, 0), "Amount != 0");
    EXPECT_EQ(GetDepotItems().size(), 3u);

    TIngameShopManager& Store = *TIngameShopManager::getInstance();
    // The second number of the balance is the one that counts as owned coins. Until the balance is
    // known the answer is 0, even though the numbers are already in place.
    Store.Balance = {900, 250};
    Store.BalanceKnown = false;
    EXPECT_EQ(GetOwnedItemCount(MARKET_COIN_OBJECT_TYPE), 0);
    Store.BalanceKnown = true;
    EXPECT_EQ(GetOwnedItemCount(MARKET_COIN_OBJECT_TYPE), 250);
}

TEST_F(TMarket, LimitsAndNames) {
    SetActiveMarketOffers(100);
    EXPECT_EQ(GetActiveMarketOffers(), 100);
    // 100 is the highest count accepted. A refused 101 leaves the earlier value standing.
    EXPECT_FAILS_WITH(SetActiveMarketOffers(101), "In(ActiveOffers, 0, MARKET_MAX_ACTIVE_OFFERS)");
    EXPECT_EQ(GetActiveMarketOffers(), 100);

    EXPECT_EQ(GetMaxMarketOfferAmount(DEMO_ARROW), 64000);
    EXPECT_EQ(GetMaxMarketOfferAmount(DEMO_SWORD), 2000);
    EXPECT_FAILS_WITH(GetMaxMarketOfferAmount(-1), "ObjectType >= 0");

    // The blank at the end belongs to the expected name. Category 22 has no name although 23 has
    // one, so the numbers are not continuous.
    EXPECT_EQ(GetMarketCategoryName(7), "Helmets and Hats ");
    EXPECT_EQ(GetMarketCategoryName(23), "Olvek Coins");
    EXPECT_EQ(GetMarketCategoryName(22), "(unknown)");
    for (int Category = 0; Category <= 25; ++Category) {
        SCOPED_TRACE(Category);
        // Categories 17 to 21 and 24 are weapons whatever the second argument is; 16 joins them
        // only when it is false.
        const bool Weapon = (Category >= 17 && Category <= 21) || Category == 24;
        EXPECT_EQ(IsWeaponMarketCategory(Category, true), Weapon);
        EXPECT_EQ(IsWeaponMarketCategory(Category, false), Weapon || Category == 16);
    }
}

// Replaced and removed offers are dropped in batches; whatever the batches, the list reads as if each replacement
// had gone to the end at once, and a browse list sorted again after more offers equals one sorted from scratch.
TEST_F(TMarket, ManyReplacementsKeepOneOfferPerIdInListOrder) {
    constexpr int OFFERS = 3000;  // enough replacements to drop the replaced records several times over
    std::vector<TMarketOfferID> Expected;
    for (int Counter = 1; Counter <= OFFERS; ++Counter)
        SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, {NOON, std::uint16_t(Counter)}, DEMO_SWORD, 1, 100,
                       MARKET_OFFER_STATE_NONE, "");
    // Each round replaces the 1500 even counters, 4500 replacements in all, with amounts 2, 3 and
    // 4. Going through them in rising order leaves them in rising order at the end of the list.
    for (int Round = 0; Round < 3; ++Round)
        for (int Counter = 2; Counter <= OFFERS; Counter += 2)
            SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, {NOON, std::uint16_t(Counter)}, DEMO_SWORD, 2 + Round, 100,
                           MARKET_OFFER_STATE_NONE, "");
    // Removes the counters 3, 9, 15 and so on, 500 of the odd ones. That leaves 1000 odd and 1500
    // even offers.
    for (int Counter = 3; Counter <= OFFERS; Counter += 6)
        SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, {NOON, std::uint16_t(Counter)}, DEMO_SWORD, 0, 100,
                       MARKET_OFFER_STATE_NONE, "");
    // The odd offers were never replaced, so the surviving ones keep their places at the front,
    // ahead of all even ones.
    for (int Counter = 1; Counter <= OFFERS; Counter += 2)
        if (Counter % 6 != 3) Expected.push_back({NOON, std::uint16_t(Counter)});
    for (int Counter = 2; Counter <= OFFERS; Counter += 2) Expected.push_back({NOON, std::uint16_t(Counter)});
    EXPECT_EQ(IDs(MARKETOFFERTYPE_OWNOFFER, true), Expected);
    // The first entry is counter 1, untouched since it was set; the last is counter 3000 with the
    // amount of the third round, 2 + 2 = 4.
    EXPECT_EQ(GetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, 0)->Amount, 1);
    EXPECT_EQ(GetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, int(Expected.size()) - 1)->Amount, 4);
    // Every offer still listed is found by its id after the removals: replaced once more, each is listed once.
    for (const TMarketOfferID& ID : Expected)
        SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, ID, DEMO_SWORD, 5, 100, MARKET_OFFER_STATE_NONE, "");
    // Replacing every offer once in list order moves each to the end in turn, which brings back
    // the same order.
    EXPECT_EQ(IDs(MARKETOFFERTYPE_OWNOFFER, true), Expected);

    struct TListed {
        std::uint32_t Price;
        TMarketOfferID ID;
    };
    std::vector<TListed> Listed;
    // Applies each offer both to the market and to Listed, a plain model that erases the id and
    // appends it again unless the amount is 0. The timestamp depends only on the counter, so a
    // counter used again names the same offer, while several counters share a time.
    const auto Offer = [&](std::uint16_t Counter, int Amount, std::uint32_t Price) {
        Browse(false, NOON + Counter % 7, Counter, Amount, Price);
        std::erase_if(Listed, [&](const TListed& Entry) {
            return Entry.ID == TMarketOfferID{NOON + Counter % 7, Counter};
        });
        if (Amount != 0) Listed.push_back({Price, {NOON + Counter % 7, Counter}});
    };
    for (std::uint16_t Counter = 1; Counter <= 40; ++Counter) Offer(Counter, 1, 100 + Counter % 5);
    SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false);
    // The second answer changes prices, removes offers and brings new ones.
    for (std::uint16_t Counter = 30; Counter <= 60; ++Counter)
        Offer(Counter, Counter % 4 == 0 ? 0 : 1, 99 + Counter % 9);
    // Of counters 30 to 40, those divisible by 4 were removed and the others replaced. From 41 on
    // the offers are new, and an amount of 0 there, as for 44, concerns an id that was never
    // listed and must change nothing.
    SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false);
    // Ids are unique, so price, time and counter together leave no ties and the expected order
    // does not depend on how std::sort treats equal entries.
    std::sort(Listed.begin(), Listed.end(), [](const TListed& a, const TListed& b) {
        if (a.Price != b.Price) return a.Price < b.Price;
        if (a.ID.Timestamp != b.ID.Timestamp) return a.ID.Timestamp < b.ID.Timestamp;
        return a.ID.Counter < b.ID.Counter;
    });
    std::vector<TMarketOfferID> Sorted;
    for (const TListed& Entry : Listed) Sorted.push_back(Entry.ID);
    EXPECT_EQ(IDs(MARKETOFFERTYPE_BROWSEOFFER, false), Sorted);
}
