/*
 * Feeds hand-built server messages for containers, body slots and trades through the receive path,
 * then checks the state they leave behind: container views, inventory, trade offers, queued
 * control messages and the recorded side panel steps. The builders at the top put the bytes
 * together, and several messages are often joined in one packet, so a handler that reads too much
 * or too little spoils the message behind it. Where a test goes on receiving after a message that
 * must fail, it enters the running game again first.
 */
#include "net/container_handlers.h"

#include <string>

#include "appstate/message_records.h"
#include "tests/net/game_fixture.h"
#include "tests/net/recorded_hooks.h"
#include "tools/testserver/demo_map.h"
#include "world/container_view.h"
#include "world/inventory.h"

namespace {
// An object on the wire as the demo types call for it: type, no mark, then count or liquid and phase when due.
TWire WireObject(int Type, int Data = 0) {
    TWire Wire;
    Wire.word(Type).byte(255);
    // Data given for a type that has none is left out, not sent. The reader decides by type as
    // well, so a byte too many here would be taken as the start of whatever follows.
    if (DemoTypeHasData(Type)) Wire.byte(Data);
    if (DemoTypeIsAnimated(Type)) Wire.byte(0);
    return Wire;
}

// 110 with the objects given, first index 0, no pagination.
TWire ContainerMessage(int ID, const std::string& Name, int SlotsPerPage, int Total, const std::vector<TWire>& Objects) {
    TWire Wire;
    Wire.byte(SCONTAINER).byte(ID).append(WireObject(DEMO_BACKPACK)).string(Name);
    // Total and the number of objects are set independently, so a test can make them contradict
    // each other. The two ones are the parent and drag-and-drop flags, the zero after them is
    // pagination.
    Wire.byte(SlotsPerPage).byte(1).byte(1).byte(0).word(Total).word(0).byte(static_cast<int>(Objects.size()));
    for (const TWire& Object : Objects) Wire.append(Object);
    return Wire;
}

TWire ContainerUpdate(int Type, int ID, int Index, const TWire& Object) {
    // Creating and changing share this layout. A delete differs: it ends in a bare type word,
    // which may be 0 for no object.
    return TWire().byte(Type).byte(ID).word(Index).append(Object);
}

TWire Offer(int Type, const std::string& Name, const std::vector<TWire>& Objects) {
    TWire Wire;
    // The count is a single byte, so a list of more than 255 objects would wrap around.
    Wire.byte(Type).string(Name).byte(static_cast<int>(Objects.size()));
    for (const TWire& Object : Objects) Wire.append(Object);
    return Wire;
}

struct Carrying : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ClearInventory();
        // Cleared last, so that a test compares its side panel steps with a list that starts
        // empty.
        ClearRecordedHooks();
    }
    void TearDown() override {
        ClearInventory();
        GameFixture::TearDown();
    }
    static TContainerView* view(int ID) { return TContainerViewManager::getInstance()->getContainerView(ID); }
    static std::vector<int> types(const TContainerView& View) {
        std::vector<int> Types;
        // getObject takes an index within the whole container, not within the page, hence the
        // offset by the first object's index.
        for (int Index = 0; Index < View.getNumberOfObjects(); ++Index)
            Types.push_back(View.getObject(View.getIndexOfFirstObject() + Index).Type);
        return Types;
    }
};
}  // namespace

TEST_F(Carrying, AContainerOpensWithItsPageAndTheMessagesBehindItReadOn) {
    // The rope is created at index 1 of sword and coins, which gives sword, rope, coins and raises
    // the total from 2 to 3.
    receive(ContainerMessage(3, "old backpack", 20, 2, {WireObject(DEMO_SWORD), WireObject(DEMO_GOLD_COIN, 7)})
                .append(ContainerUpdate(SCREATEINCONTAINER, 3, 1, WireObject(DEMO_ROPE))));
    const TContainerView* View = view(3);
    ASSERT_NE(View, nullptr);
    // The name arrives in lower case and is capitalised word by word in the view.
    EXPECT_EQ(View->getName(), "Old Backpack");
    EXPECT_EQ(View->getIcon().Type, DEMO_BACKPACK);
    EXPECT_TRUE(View->hasParent());
    EXPECT_TRUE(View->isDragAndDropEnabled());
    EXPECT_FALSE(View->isPaginationEnabled());
    EXPECT_EQ(View->getNumberOfSlotsPerPage(), 20);
    EXPECT_EQ(View->getNumberOfTotalObjects(), 3);
    EXPECT_EQ(types(*View), (std::vector<int>{DEMO_SWORD, DEMO_ROPE, DEMO_GOLD_COIN}));
    // The coins moved from index 1 to 2 and kept their count.
    EXPECT_EQ(View->getObject(2).Data, 7);
    EXPECT_EQ(RecordedSidePanelSteps(), std::vector<std::string>{"open container 3"});

    // The same id again replaces the view; its window is refreshed by the same step.
    receive(ContainerMessage(3, "chest", 8, 0, {}));
    EXPECT_EQ(view(3)->getName(), "Chest");
    EXPECT_EQ(view(3)->getNumberOfObjects(), 0);
    EXPECT_EQ(RecordedSidePanelSteps(), (std::vector<std::string>{"open container 3", "open container 3"}));
}

TEST_F(Carrying, ContainerCountsThatCannotHoldFailAndOpenNothing) {
    // Each case breaks one rule only. 21 objects pass the 20 slots but not the total of 30; two
    // objects fit the slots but pass a total of 1; id 16 comes with counts that are in order.
    const std::vector<TWire> TwentyOne(21, WireObject(DEMO_SWORD));
    struct {
        TWire Message;
        const char* Reason;
    } Cases[] = {
        {ContainerMessage(1, "bag", 20, 30, TwentyOne), "NumberOfContentObjects <= NumberOfSlotsPerPage"},
        {ContainerMessage(1, "bag", 20, 1, {WireObject(DEMO_SWORD), WireObject(DEMO_SWORD)}),
         "NumberOfContentObjects <= NumberOfTotalObjects"},
        {ContainerMessage(16, "bag", 20, 0, {}), "m_ID < TContainerViewManager::MAX_CONTAINER_VIEWS"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Reason);
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Reason);
        // Checked before the game is entered again, so the result is that of the failed message
        // alone.
        EXPECT_TRUE(TContainerViewManager::getInstance()->m_ContainerViews.empty());
        EnterRunningGame(KEY);
    }
    EXPECT_TRUE(RecordedSidePanelSteps().empty());
}

TEST_F(Carrying, ContainerChangesReachOnlyAnOpenView) {
    receive(ContainerMessage(0, "bag", 20, 2, {WireObject(DEMO_SWORD), WireObject(DEMO_AXE)}));
    // A closed id: read whole and dropped, so that the change behind it lands.
    receive(ContainerUpdate(SCREATEINCONTAINER, 5, 0, WireObject(DEMO_GOLD_COIN, 3))
                .append(ContainerUpdate(SCHANGEINCONTAINER, 0, 1, WireObject(DEMO_GOLD_COIN, 9))));
    EXPECT_EQ(view(5), nullptr);
    EXPECT_EQ(types(*view(0)), (std::vector<int>{DEMO_SWORD, DEMO_GOLD_COIN}));
    EXPECT_EQ(view(0)->getObject(1).Data, 9);
    // Type 0 carries no data: nothing moves up onto the page.
    receive(TWire().byte(SDELETEINCONTAINER).byte(0).word(0).word(0).append(
        ContainerUpdate(SCREATEINCONTAINER, 0, 0, WireObject(DEMO_ROPE))));
    EXPECT_EQ(types(*view(0)), (std::vector<int>{DEMO_ROPE, DEMO_GOLD_COIN}));
    // The delete takes the total from 2 to 1 and the rope brings it back to 2.
    EXPECT_EQ(view(0)->getNumberOfTotalObjects(), 2);

    // Id 7 was never open. Closing it is no error, and the side panel step is still taken.
    receive(TWire().byte(SCLOSECONTAINER).byte(0).byte(SCLOSECONTAINER).byte(7));
    EXPECT_EQ(view(0), nullptr);
    EXPECT_EQ(RecordedSidePanelSteps(),
              (std::vector<std::string>{"open container 0", "close container 0", "close container 7"}));
}

TEST_F(Carrying, BodySlotsTakeTheirObjectAndRefuseAPositionOutsideTheBody) {
    receive(TWire()
                .byte(SSETINVENTORY)
                .byte(3)
                .append(WireObject(DEMO_BACKPACK))
                .byte(SSETINVENTORY)
                .byte(10)
                .append(WireObject(DEMO_ARROW, 40))
                .byte(SDELETEINVENTORY)
                .byte(3));
    // An emptied slot still yields an object to read, of type EMPTY_ITEM.
    EXPECT_EQ(GetInventoryObject(3)->Type, EMPTY_ITEM);
    EXPECT_EQ(GetInventoryObject(10)->Type, DEMO_ARROW);
    EXPECT_EQ(GetInventoryObject(10)->Data, 40);
    EXPECT_FAILS_WITH(receive(TWire().byte(SSETINVENTORY).byte(13).append(WireObject(DEMO_SWORD))), "Position");
    EnterRunningGame(KEY);
    EXPECT_FAILS_WITH(receive(TWire().byte(SDELETEINVENTORY).byte(0)), "Position");
}

TEST_F(Carrying, AMerchantsWaresAndThePlayersGoodsGoToTheTradeWindow) {
    const std::string LongName(40, 'w');
    receive(TWire()
                .byte(SNPCOFFER)
                .string("Guide")
                .word(2)
                .word(DEMO_FLASK)
                .byte(2)
                .string(LongName)
                .quad(1250)
                .quad(30)
                .quad(0)
                .word(DEMO_ROPE)
                .byte(0)
                .string("rope")
                .quad(900)
                .quad(50)
                .quad(8)
                .byte(SPLAYERGOODS)
                .quad(0x89ABCDEFu)
                .quad(1)
                .byte(1)
                .word(DEMO_GOLD_COIN)
                .byte(77)
                .byte(SCLOSENPCTRADE));
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_EQ(Queue.size(), 3);
    CMessageQueue::TMessageData Offer = Queue.pop();
    ASSERT_EQ(Offer.Type, NPC_OFFER);
    ASSERT_EQ(Offer.Data1.number(), 2);
    const TNPCTradeWare* Wares = Offer.Data2.pointer<TNPCTradeWare>();
    EXPECT_EQ(Wares[0].ObjectType, DEMO_FLASK);
    EXPECT_EQ(Wares[0].Data, 2);
    // A name of 40 characters is cut to 34 rather than refused.
    EXPECT_EQ(std::string(Wares[0].Name), LongName.substr(0, 34));
    EXPECT_EQ(Wares[0].Weight, 1250u);
    EXPECT_EQ(Wares[0].BuyPrice, 30u);
    EXPECT_EQ(Wares[1].SellPrice, 8u);
    EXPECT_STREQ(Wares[1].Name, "rope");
    // Amount and Line are not part of the message; these are the values a ware starts with.
    EXPECT_EQ(Wares[1].Amount, 0);
    EXPECT_EQ(Wares[1].Line, -1);
    // Wares points into the message's data, so this must come after the last read through it.
    Offer.freeData();
    CMessageQueue::TMessageData Goods = Queue.pop();
    ASSERT_EQ(Goods.Type, PLAYER_GOODS);
    // Money comes as two quads, the low one first: 0x89ABCDEF and then 1 make 0x189ABCDEF.
    EXPECT_EQ(Goods.Data1.pointer<TPlayerGoodsSummary>()->Money, 0x0000000189ABCDEFull);
    EXPECT_EQ(Goods.Data1.pointer<TPlayerGoodsSummary>()->NumberOfGoods, 1);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[0].ObjectType, DEMO_GOLD_COIN);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[0].Amount, 77);
    Goods.freeData();
    EXPECT_EQ(Queue.pop().Type, CLOSE_NPC_TRADE);

    // No wares still opens the window; a ware the loaded data lacks could not be drawn there.
    receive(TWire().byte(SNPCOFFER).string("Guide").word(0));
    ASSERT_EQ(Queue.size(), 1);
    EXPECT_EQ(Queue.peek().Type, NPC_OFFER);
    EXPECT_EQ(Queue.peek().Data1.number(), 0);
    // peek left the entry in the queue; without this the count of 0 below could not show that the
    // failed offer queued nothing.
    Queue.clear();
    EXPECT_FAILS_WITH(receive(TWire().byte(SNPCOFFER).string("Guide").word(1).word(9999).byte(0).string("x").quad(1).quad(
                          1).quad(1)),
                      "IsObjectType(Ware.ObjectType)");
    EXPECT_EQ(Queue.size(), 0);
}

TEST_F(Carrying, ATradeKeepsTheFirstCounterOfferUntilItIsClosed) {
    // Bob's offer stays. Those of Mallory and Eve are read and dropped, yet each still triggers
    // the counter offer step, which makes three of them.
    receive(Offer(SOWNOFFER, "Aldric", {WireObject(DEMO_GOLD_COIN, 5)})
                .append(Offer(SCOUNTEROFFER, "Bob", {WireObject(DEMO_SWORD), WireObject(DEMO_ROPE)}))
                .append(Offer(SCOUNTEROFFER, "Mallory", {WireObject(DEMO_AXE)}))
                .append(Offer(SCOUNTEROFFER, "Eve", {})));
    EXPECT_STREQ(GetOwnTradeOffer(), "Aldric");
    EXPECT_EQ(GetOwnTradeOfferObject(0).Data, 5);
    EXPECT_STREQ(GetCounterTradeOffer(), "Bob");
    // Stops the test here if the count is wrong, since object 1 is read next.
    ASSERT_EQ(CounterOffer.Count, 2);
    EXPECT_EQ(GetCounterTradeOfferObject(1).Type, DEMO_ROPE);
    EXPECT_EQ(RecordedSidePanelSteps(),
              (std::vector<std::string>{"open trade", "counter offer", "counter offer", "counter offer"}));

    // A second own offer would be a second trade window.
    EXPECT_FAILS_WITH(receive(Offer(SOWNOFFER, "Aldric", {WireObject(DEMO_AXE)})), "OwnOffer.Count==0");
    EnterRunningGame(KEY);
    // The second close finds no trade open and must pass without error.
    receive(TWire().byte(SCLOSETRADE).byte(SCLOSETRADE));
    EXPECT_EQ(OwnOffer.Count, 0);
    EXPECT_EQ(CounterOffer.Count, 0);
    // A counter offer is taken even with no own offer open, and the earlier close made room for a
    // new first one.
    receive(Offer(SCOUNTEROFFER, "Carol", {WireObject(DEMO_AXE)}));
    EXPECT_STREQ(GetCounterTradeOffer(), "Carol");
    EXPECT_EQ(RecordedSidePanelSteps().back(), "counter offer");

    // 101 still fits the count byte, and the own offer is empty after the close, so the limit on
    // objects is the check that fails.
    const std::vector<TWire> Many(101, WireObject(DEMO_SWORD));
    EXPECT_FAILS_WITH(receive(Offer(SOWNOFFER, "Aldric", Many)), "OwnOffer.Count<OBJECTS_PER_OFFER");
}
