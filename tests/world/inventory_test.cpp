/*
 * Checks the player's body slots, the two trade offers and the amounts stored by type and data.
 * Slots, offers, container views and amounts outlive a single test, so the fixture calls
 * ClearInventory before and after each one. An offer is filled by setting its name and then adding
 * objects; once it holds objects, a further name is refused until its count is back at 0.
 */
#include "world/inventory.h"

#include <string>

#include "tests/support/support.h"
#include "world/container_view.h"

namespace {

class Inventory : public ::testing::Test {
protected:
    void SetUp() override { ClearInventory(); }
    void TearDown() override { ClearInventory(); }
};

// Object n gets type 100 + n and data n, so a check on one position also proves the order. The
// offer has to be empty beforehand, or its name is not accepted.
void FillOffer(bool Own, const char* Name, int Objects) {
    EXPECT_TRUE(Own ? SetOwnTradeOfferName(Name) : SetCounterTradeOfferName(Name));
    for (int Object = 0; Object < Objects; ++Object) {
        if (Own)
            AddOwnTradeOfferObject(TObject(100 + Object, Object));
        else
            AddCounterTradeOfferObject(TObject(100 + Object, Object));
    }
}

}  // namespace

TEST_F(Inventory, BodySlotsRunFromOneToTwelve) {
    SetInventoryObject(1, TObject(3031, 57));
    SetInventoryObject(12, TObject(3725, 1));
    EXPECT_EQ(GetInventoryObject(1)->Type, 3031);
    EXPECT_EQ(GetInventoryObject(1)->Data, 57);
    EXPECT_EQ(GetInventoryObject(12)->Type, 3725);

    ClearInventoryObject(12);
    EXPECT_EQ(GetInventoryObject(12)->Type, EMPTY_ITEM);
    EXPECT_EQ(GetInventoryObject(1)->Type, 3031);

    // 0 and 13 lie just outside the range; slots are counted from 1, so 0 is refused and not taken
    // as the first slot.
    for (int Position : {0, 13}) {
        SCOPED_TRACE(Position);
        std::string Pair = "(Position = " + std::to_string(Position) + ")";
        EXPECT_FAILS_WITH(SetInventoryObject(Position, TObject(3031)),
                          Pair + ", reason:\nIn(Position, 1, BODY_POSITIONS)");
        EXPECT_FAILS_WITH(GetInventoryObject(Position), "In(Position, 1, BODY_POSITIONS)");
        EXPECT_FAILS_WITH(ClearInventoryObject(Position), "In(Position, 1, BODY_POSITIONS)");
    }
}

// CHARACTER_NAME_LENGTH is 30 and has to cover the terminating zero, which leaves 29 characters. A
// refused name must leave the stored one unchanged.
TEST_F(Inventory, OfferNamesUpToTwentyNineCharacters) {
    std::string Longest(29, 'a');
    std::string TooLong(30, 'b');
    for (bool Own : {true, false}) {
        SCOPED_TRACE(Own ? "own" : "counter");
        auto SetName = Own ? SetOwnTradeOfferName : SetCounterTradeOfferName;
        EXPECT_TRUE(SetName(Longest.c_str()));
        EXPECT_FAILS_WITH(SetName(TooLong.c_str()), "(strlen(Name) = 30), reason:\nstrlen(Name)<CHARACTER_NAME_LENGTH");
        EXPECT_FAILS_WITH(SetName(nullptr), "Name!=NULL");
        EXPECT_STREQ((Own ? OwnOffer : CounterOffer).Name, Longest.c_str());
    }
}

TEST_F(Inventory, OffersHoldAHundredObjectsInOrder) {
    FillOffer(true, "Alice", OBJECTS_PER_OFFER);
    FillOffer(false, "Bob", 3);
    EXPECT_FAILS_WITH(AddOwnTradeOfferObject(TObject(999)),
                      "(OwnOffer.Count = 100), reason:\nOwnOffer.Count<OBJECTS_PER_OFFER");
    EXPECT_EQ(OwnOffer.Count, OBJECTS_PER_OFFER);
    EXPECT_STREQ(GetOwnTradeOffer(), "Alice");
    EXPECT_STREQ(GetCounterTradeOffer(), "Bob");
    EXPECT_EQ(GetOwnTradeOfferObject(99).Type, 199);
    EXPECT_EQ(GetCounterTradeOfferObject(2).Data, 2);
    EXPECT_FAILS_WITH(GetCounterTradeOfferObject(3), "In(Position,0,CounterOffer.Count-1)");
    EXPECT_FAILS_WITH(GetOwnTradeOfferObject(-1), "In(Position,0,OwnOffer.Count-1)");

    // Setting the counts to 0 closes both offers by hand: reading a name or an object then fails,
    // and Carol's offer can be filled although Bob's objects were never removed.
    OwnOffer.Count = 0;
    CounterOffer.Count = 0;
    EXPECT_FAILS_WITH(GetOwnTradeOffer(), "OwnOffer.Count>0");
    EXPECT_FAILS_WITH(GetCounterTradeOffer(), "CounterOffer.Count>0");
    EXPECT_FAILS_WITH(GetCounterTradeOfferObject(0), "In(Position,0,CounterOffer.Count-1)");
    FillOffer(false, "Carol", OBJECTS_PER_OFFER);
    EXPECT_FAILS_WITH(AddCounterTradeOfferObject(TObject(999)), "CounterOffer.Count<OBJECTS_PER_OFFER");
}

TEST_F(Inventory, ASecondOfferBeforeTheCloseIsIgnoredOnEitherSide) {
    for (bool Own : {true, false}) {
        SCOPED_TRACE(Own ? "own" : "counter");
        FillOffer(Own, "Alice", 3);
        // The refusal is a false result, not a failed check, and the first offer keeps its name,
        // count and objects.
        EXPECT_FALSE(Own ? SetOwnTradeOfferName("Bob") : SetCounterTradeOfferName("Bob"));
        const TTradeOffer& Offer = Own ? OwnOffer : CounterOffer;
        EXPECT_STREQ(Offer.Name, "Alice");
        EXPECT_EQ(Offer.Count, 3);
        EXPECT_EQ(Offer.Objects[2].Type, 102);
    }
}

// The entries stand in ascending order of type, then data. Type is matched by its low 16 bits and
// data by its low 8: 3725 + 65536 becomes 3725 and 257 becomes 1, so that case finds 8. An entry
// with amount 0 gives the same answer as a missing one.
TEST_F(Inventory, StorageFindsAmountsByTypeAndDataInTheServersOrder) {
    auto* Storage = TInventoryStorage::getInstance();
    EXPECT_EQ(Storage->getAmount(3031, 0), 0u);
    Storage->Entries = {{3031, 0, 57}, {3035, 0, 2}, {3035, 7, 0}, {3725, 1, 8}};
    struct {
        int ObjectType, Data;
        std::uint32_t Amount;
    } Cases[] = {
        {3031, 0, 57}, {3035, 0, 2}, {3725, 1, 8},           {3725, 0, 0},   {4000, 0, 0},
        {3035, 7, 0},  {1, 0, 0},    {3725 + 65536, 257, 8}, {3030, 255, 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.ObjectType << '/' << Case.Data);
        EXPECT_EQ(Storage->getAmount(Case.ObjectType, Case.Data), Case.Amount);
    }
}

// Every kind of state is filled first, since a check on something that was empty anyway would
// prove nothing.
TEST_F(Inventory, ClearingEmptiesSlotsOffersViewsAndAmounts) {
    SetInventoryObject(5, TObject(3031, 1));
    FillOffer(true, "Alice", 2);
    FillOffer(false, "Bob", 2);
    TContainerViewManager::getInstance()->openContainerView(3, TObject(1987), "bag", false, true, false, 8, 0, 0);
    TInventoryStorage::getInstance()->Entries = {{3031, 0, 57}};

    ClearInventory();
    for (int Position = 1; Position <= BODY_POSITIONS; ++Position) EXPECT_EQ(GetInventoryObject(Position)->Type, 0);
    EXPECT_EQ(OwnOffer.Count, 0);
    EXPECT_EQ(CounterOffer.Count, 0);
    EXPECT_EQ(TContainerViewManager::getInstance()->getContainerView(3), nullptr);
    EXPECT_EQ(TContainerViewManager::getInstance()->getFreeID(), 0);
    EXPECT_EQ(TInventoryStorage::getInstance()->getAmount(3031, 0), 0u);
}
