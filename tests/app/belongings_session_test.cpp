// The client against the real test server's normal session: what the player wears and carries, the backpack, a
// move into it, a trade with Bob, the guide's shop, the outfit choice and the quest answers.
#include <string>
#include <tuple>
#include <vector>

#include "app/game_screen.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/quest_log.h"
#include "chat/talk_mode.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "net/player_socket.h"
#include "tests/net/poll_until.h"
#include "tests/net/session_fixture.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/containers_trade.h"
#include "tools/testserver/demo_map.h"
#include "world/automap.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/inventory.h"
#include "world/map.h"

namespace {
// Writes a position as the server's log does, for example "65535,64,0" for 65535, 64 and 0.
std::string At(int x, int y, int z) { return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z); }

// Each test gets a new fixture object, and with it its own folder and server. The client's
// inventory, quest lists, connection state and pending requests are globals that outlive a test,
// so SetUp brings them to a known start.
class TBelongingsAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLayerHooks();
        StartGameWorldForTest(Folder.path());
        ClearInventory();
        ClearQuestLines();
        ClearQuestFlags();
        // A request still marked as pending from an earlier test would keep the next one from
        // being sent.
        OutfitRequestPending = QuestLogRequestPending = false;
        // -1 means that no quest line request is waiting for its answer.
        LastRequestedQuestID = -1;
        SetConnectionState(OFFLINE);
        UseTesterAccount();
    }
    void TearDown() override {
        // The screen goes first, while the network and the game world are still there.
        if (IsGameScreenShown()) LeaveGameScreen();
        // Taken away before the network ends, so that nothing is sent through it afterwards.
        SetClientMessageSender(nullptr);
        ExitNetwork();
        SetLoginEndpointsForTests({});
        ClearInventory();
        ClearQuestLines();
        ClearQuestFlags();
        EndGameWorldForTest();
    }

    // Logs in as Aldric and waits until the belongings list, the last of the world entry, has arrived.
    void enterWorld() {
        StartLoginAt(Server.loginPort());
        // The offline state alone is not enough: the login's socket must be gone too before the
        // game connection is made. A failing ASSERT_TRUE leaves only enterWorld; the calling test
        // runs on.
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }));
        // Drops what the login has queued, so that takeMessage later finds only messages of the
        // game session.
        GetControlMessageQueue().clear();
        TAccountManager::getInstance().selectCharacterByName("Aldric");
        ConnectGameServer();
        ASSERT_TRUE(PollUntil([] {
            return GetConnectionState() == GAME_RUNNING && !TInventoryStorage::getInstance()->Entries.empty();
        }));
        InstallWalkMessageSender();
    }

    // The first queued message of Type, taken out of the queue (the caller frees it); the others stay in order.
    static CMessageQueue::TMessageData takeMessage(int Type) {
        // EXPECT_TRUE, since the ASSERT macros cannot be used in a function that returns a value.
        // After a timeout the result keeps Type 0, which is why callers check the type before they
        // use the data.
        EXPECT_TRUE(PollUntil([Type] {
            return HasControlMessage([Type](const CMessageQueue::TMessageData& Message) { return Message.Type == Type; });
        }));
        CMessageQueue::TMessageData Found;
        CMessageQueue& Queue = GetControlMessageQueue();
        // The size is read once, so each message is popped exactly once and the ones posted back
        // are not met again. With A, T1, B, T2 queued and T sought, four rounds take T1 and leave
        // A, B, T2.
        for (int Left = Queue.size(); Left > 0; --Left) {
            CMessageQueue::TMessageData Message = Queue.pop();
            // Found.Type is 0 until the first match, so a second message of the same type goes
            // back into the queue. Type 0 itself cannot be sought.
            if (Message.Type == Type && Found.Type == 0)
                Found = Message;
            else
                Queue.post(Message.Type, Message.Data1, Message.Data2);
        }
        return Found;
    }

    // Type, data and amount of each stored entry, in order.
    static std::vector<std::tuple<int, int, int>> belongings() {
        std::vector<std::tuple<int, int, int>> Entries;
        for (const auto& Entry : TInventoryStorage::getInstance()->Entries)
            Entries.emplace_back(Entry.ObjectType, Entry.Data, static_cast<int>(Entry.Amount));
        return Entries;
    }

    // Members are destroyed in reverse order, so the folder outlives the server.
    TTemporaryFolder Folder;
    TTestServer Server;
};
}  // namespace

TEST_F(TBelongingsAgainstServer, WorldEntryBringsTheWornItemsTheMarkAndTheBelongingsAsSent) {
    enterWorld();
    // A newly made TBelongings serves as the expected state, so the test need not repeat the list
    // of worn items.
    const TBelongings Sent;
    for (int Slot = 1; Slot <= BODY_POSITIONS; ++Slot) {
        SCOPED_TRACE(Slot);
        // Slots count from 1 and worn() from 0: slot 10, the arrows, is worn()[9].
        EXPECT_EQ(GetInventoryObject(Slot)->Type, Sent.worn()[Slot - 1].Type);
        EXPECT_EQ(GetInventoryObject(Slot)->Data, Sent.worn()[Slot - 1].Data);
    }
    EXPECT_EQ(GetInventoryObject(10)->Data, 40);  // the arrows' count

    TDynamicArray<TAutomapMark> Marks(0, 0, 10);
    int Count = 0;
    // The first two arguments are block numbers, hence the division of the mark's position by the
    // block size.
    GetAutomapMarks(DEMO_MARK_X / AUTOMAP_BLOCK_SIZE, DEMO_MARK_Y / AUTOMAP_BLOCK_SIZE, DEMO_GROUND_FLOOR, Marks, Count);
    ASSERT_EQ(Count, 1);
    EXPECT_EQ(Marks.at(0).x, DEMO_MARK_X);
    EXPECT_EQ(Marks.at(0).y, DEMO_MARK_Y);
    EXPECT_EQ(Marks.at(0).Type, 5);
    EXPECT_STREQ(Marks.at(0).Text, "Crossroads");
    EXPECT_GT(AutomapBlinkDeadline, 0);

    // Worn and carried objects are counted together: one of the two backpacks is worn and the
    // other lies in it, and the 40 arrows are those of slot 10. The comparison covers the order of
    // the entries too.
    const std::vector<std::tuple<int, int, int>> Expected = {
        {DEMO_BACKPACK, 0, 2}, {DEMO_COPPER_COIN, 0, 30}, {DEMO_FLASK, 0, 1}, {DEMO_ROPE, 0, 1},
        {DEMO_SWORD, 0, 1},    {DEMO_ARROW, 0, 40},       {DEMO_HELMET, 0, 1}, {DEMO_AMULET, 0, 1},
        {DEMO_ARMOR, 0, 1},    {DEMO_SHIELD, 0, 1},       {DEMO_LEGS, 0, 1},   {DEMO_BOOTS, 0, 1},
        {DEMO_RING, 0, 1}};
    EXPECT_EQ(belongings(), Expected);
    const TCreature* Bob = GetCreature(DEMO_BOB_ID);
    ASSERT_NE(Bob, nullptr);
    EXPECT_STREQ(Bob->Name, "Bob");
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TBelongingsAgainstServer, TheBackpackOpensAndTheCoinsOnTheMapGoIntoIt) {
    enterWorld();
    const TBelongings Sent;
    // With NOT_ON_MAP as x, y names a body slot instead of a map field. The log line checked below
    // shows the same call as at=65535,3,0.
    SendUseObject(NOT_ON_MAP, DEMO_BACK_SLOT, 0, DEMO_BACKPACK, 0, 0);
    ASSERT_TRUE(PollUntil([] { return TContainerViewManager::getInstance()->getContainerView(0) != nullptr; }));
    const TContainerView& View = *TContainerViewManager::getInstance()->getContainerView(0);
    EXPECT_EQ(View.getName(), "Backpack");
    // Stops the test on a different size, so that the loop cannot index past the end of the
    // expected list.
    ASSERT_EQ(View.getNumberOfObjects(), static_cast<int>(Sent.backpack().size()));
    for (int Index = 0; Index < View.getNumberOfObjects(); ++Index) {
        EXPECT_EQ(View.getObject(Index).Type, Sent.backpack()[Index].Type);
        EXPECT_EQ(View.getObject(Index).Data, Sent.backpack()[Index].Data);
    }
    EXPECT_TRUE(Server.waitForLog("game message 130 CUSEOBJECT at=65535,3,0 type=130 stack=0 container=0\n"));

    // The stack of seven gold coins south-east of the start: ground first, the coins above it.
    const int CoinX = DEMO_START_X + 2, CoinY = DEMO_START_Y + 3;
    // Stack position 1 is the object directly above the ground, which has 0. In the target,
    // NOT_ON_MAP with CONTAINER_POSITION as y means the container opened as number 0, the next 0
    // is the place in it, and 7 moves the whole stack.
    SendMoveObject(CoinX, CoinY, DEMO_GROUND_FLOOR, DEMO_GOLD_COIN, 1, NOT_ON_MAP, CONTAINER_POSITION, 0, 7);
    ASSERT_TRUE(PollUntil([] { return TInventoryStorage::getInstance()->getAmount(DEMO_GOLD_COIN, 0) == 7; }));
    const TContainerView& Filled = *TContainerViewManager::getInstance()->getContainerView(0);
    // The four objects from before (backpack, copper coins, flask, rope) and the gold coins, which
    // went in at the front.
    ASSERT_EQ(Filled.getNumberOfObjects(), 5);
    EXPECT_EQ(Filled.getObject(0).Type, DEMO_GOLD_COIN);
    EXPECT_EQ(Filled.getObject(0).Data, 7);
    EXPECT_EQ(Filled.getNumberOfTotalObjects(), 5);
    int CenterX = 0, CenterY = 0, CenterZ = 0;
    GetMapCenter(CenterX, CenterY, CenterZ);
    // GetMapPoint takes positions relative to the map's centre. With the player at the start the
    // offsets are 2 and 3. The one object left is the ground.
    EXPECT_EQ(GetMapPoint(MAP_CENTER_RX + CoinX - CenterX, MAP_CENTER_RY + CoinY - CenterY, 0).getObjectCount(), 1);
    EXPECT_TRUE(Server.waitForLog("game message 120 CMOVEOBJECT from=" + At(CoinX, CoinY, DEMO_GROUND_FLOOR) +
                                  " type=137 stack=1 to=65535,64,0 count=7\n"));

    // The sword goes from the hand into the backpack too, and the hand is empty.
    SendMoveObject(NOT_ON_MAP, 5, 0, DEMO_SWORD, 0, NOT_ON_MAP, CONTAINER_POSITION, 0, 1);
    ASSERT_TRUE(PollUntil([] { return GetInventoryObject(5)->Type == EMPTY_ITEM; }));
    // Waited for separately, since an empty hand does not prove that the container's change has
    // arrived too.
    ASSERT_TRUE(PollUntil([] { return TContainerViewManager::getInstance()->getContainerView(0)->getNumberOfObjects() == 6; }));
    EXPECT_EQ(TContainerViewManager::getInstance()->getContainerView(0)->getObject(0).Type, DEMO_SWORD);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TBelongingsAgainstServer, ATradeWithBobRunsToItsEnd) {
    enterWorld();
    SendTradeObject(NOT_ON_MAP, 5, 0, DEMO_SWORD, 0, DEMO_BOB_ID);
    // Bob's offer holds two objects, the silver coins and a sword, so a count of 2 means that his
    // side is complete.
    ASSERT_TRUE(PollUntil([] { return CounterOffer.Count == 2; }));
    EXPECT_STREQ(GetOwnTradeOffer(), "Aldric");
    ASSERT_EQ(OwnOffer.Count, 1);
    EXPECT_EQ(GetOwnTradeOfferObject(0).Type, DEMO_SWORD);
    EXPECT_STREQ(GetCounterTradeOffer(), "Bob");
    EXPECT_EQ(GetCounterTradeOfferObject(0).Type, DEMO_SILVER_COIN);
    // For a stack of coins Data is the count.
    EXPECT_EQ(GetCounterTradeOfferObject(0).Data, 12);
    EXPECT_EQ(GetCounterTradeOfferObject(1).Type, DEMO_SWORD);
    EXPECT_TRUE(Server.waitForLog("game message 125 CTRADEOBJECT at=65535,5,0 type=150 stack=0 creature=" +
                                  std::to_string(DEMO_BOB_ID) + "\n"));

    SendAcceptTrade();
    // The checks that follow do not wait themselves: they rely on both offers being cleared and
    // the hand emptied by the time the twelve coins show in the belongings.
    ASSERT_TRUE(PollUntil([] { return TInventoryStorage::getInstance()->getAmount(DEMO_SILVER_COIN, 0) == 12; }));
    EXPECT_EQ(OwnOffer.Count, 0);
    EXPECT_EQ(CounterOffer.Count, 0);
    EXPECT_EQ(GetInventoryObject(5)->Type, EMPTY_ITEM);
    // One sword went and one came: 1 - 1 + 1 = 1. As slot 5 is empty, the new one is not in the
    // hand.
    EXPECT_EQ(TInventoryStorage::getInstance()->getAmount(DEMO_SWORD, 0), 1u);  // Bob's
    EXPECT_TRUE(Server.waitForLog("game message 127 CACCEPTTRADE\n"));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TBelongingsAgainstServer, TradeSaidToTheGuideOpensItsShop) {
    enterWorld();
    SendTalk(TALK_SAY, "trade");
    CMessageQueue::TMessageData Offer = takeMessage(NPC_OFFER);
    ASSERT_EQ(Offer.Type, NPC_OFFER);
    // Data1 carries the number of wares and Data2 points to the array of them.
    ASSERT_EQ(Offer.Data1.number(), 6);
    const TNPCTradeWare* Wares = Offer.Data2.pointer<TNPCTradeWare>();
    EXPECT_EQ(Wares[0].ObjectType, DEMO_ROPE);
    EXPECT_STREQ(Wares[0].Name, "rope");
    EXPECT_EQ(Wares[0].Weight, 500u);
    EXPECT_EQ(Wares[0].BuyPrice, 5u);
    EXPECT_EQ(Wares[0].SellPrice, 0u);
    EXPECT_STREQ(Wares[1].Name, "shovel");
    EXPECT_EQ(Wares[4].ObjectType, DEMO_SWORD);
    EXPECT_EQ(Wares[4].SellPrice, 25u);
    // Wares points into the message's data, so nothing may read it after this call.
    Offer.freeData();
    // The player's goods come as a second message: a summary with the money and the number of
    // goods in Data1, the goods themselves in Data2.
    CMessageQueue::TMessageData Goods = takeMessage(PLAYER_GOODS);
    ASSERT_EQ(Goods.Type, PLAYER_GOODS);
    EXPECT_EQ(Goods.Data1.pointer<TPlayerGoodsSummary>()->Money, 30u);  // thirty copper coins
    // The rope, the flask, the backpack on the back and the one in it, the sword in the hand.
    ASSERT_EQ(Goods.Data1.pointer<TPlayerGoodsSummary>()->NumberOfGoods, 4);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[0].ObjectType, DEMO_ROPE);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[1].ObjectType, DEMO_FLASK);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[1].Amount, 1);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[2].ObjectType, DEMO_BACKPACK);
    EXPECT_EQ(Goods.Data2.pointer<TNPCTradeGood>()[2].Amount, 2);
    Goods.freeData();
    EXPECT_TRUE(Server.waitForLog("game message 150 CTALK mode=1 text=\"trade\" (5)\n"));
}

TEST_F(TBelongingsAgainstServer, TheGuideSellsForCoinsAndBuysSwords) {
    enterWorld();
    SendTalk(TALK_SAY, "trade");
    takeMessage(NPC_OFFER).freeData();
    // Both opening messages are taken out unread. If this one stayed queued, the next takeMessage
    // would return the goods from before the purchase.
    takeMessage(PLAYER_GOODS).freeData();
    SendBuyObject(DEMO_ROPE, 0, 3, 0, 0);
    CMessageQueue::TMessageData Bought = takeMessage(PLAYER_GOODS);
    ASSERT_EQ(Bought.Type, PLAYER_GOODS);
    EXPECT_EQ(Bought.Data1.pointer<TPlayerGoodsSummary>()->Money, 15u);  // three ropes at five
    EXPECT_EQ(Bought.Data2.pointer<TNPCTradeGood>()[0].ObjectType, DEMO_ROPE);
    // The rope carried from the start and the three bought.
    EXPECT_EQ(Bought.Data2.pointer<TNPCTradeGood>()[0].Amount, 4);
    Bought.freeData();
    // The belongings are a store of their own beside the goods message, so their change is waited
    // for separately.
    EXPECT_TRUE(PollUntil([] { return TInventoryStorage::getInstance()->getAmount(DEMO_ROPE, 0) == 4; }));
    EXPECT_TRUE(PollUntil([] { return TInventoryStorage::getInstance()->getAmount(DEMO_COPPER_COIN, 0) == 15; }));
    EXPECT_TRUE(Server.waitForLog("CBUYOBJECT type=145 data=0 amount=3 ignorecapacity=0 backpacks=0\n"));

    // The sword in the hand goes only when worn objects may be sold.
    SendSellObject(DEMO_SWORD, 0, 1, 1);
    // The call above, with 1 as its last argument, leaves the worn sword alone; this one, with 0,
    // lets it go. At 25 a sword the money rises from 15 to 40.
    SendSellObject(DEMO_SWORD, 0, 1, 0);
    CMessageQueue::TMessageData Sold = takeMessage(PLAYER_GOODS);
    ASSERT_EQ(Sold.Type, PLAYER_GOODS);
    EXPECT_EQ(Sold.Data1.pointer<TPlayerGoodsSummary>()->Money, 40u);
    Sold.freeData();
    EXPECT_TRUE(PollUntil([] { return GetInventoryObject(5)->Type == EMPTY_ITEM; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TBelongingsAgainstServer, TheOutfitAndQuestRequestsAreAnswered) {
    enterWorld();
    SendRequestOutfit();
    CMessageQueue::TMessageData Outfit = takeMessage(SELECT_OUTFIT);
    ASSERT_EQ(Outfit.Type, SELECT_OUTFIT);
    // A reference into the message's data, valid only until freeData below.
    const TOutfitChoice& Choice = *Outfit.Data1.pointer<TOutfitChoice>();
    EXPECT_EQ(Choice.OutfitType, DEMO_OUTFIT_CITIZEN);
    EXPECT_EQ(Choice.Colors[0], 78);
    ASSERT_EQ(Choice.Outfits.size(), 2u);
    EXPECT_EQ(Choice.Outfits[1].Name, "Wanderer");
    EXPECT_EQ(Choice.Outfits[1].Addons, 1);
    EXPECT_TRUE(Choice.Mounts.empty());
    Outfit.freeData();
    EXPECT_TRUE(Server.waitForLog("game message 210 CREQUESTOUTFIT\n"));

    // A second request before the answer sends nothing.
    SendRequestQuestLog();
    SendRequestQuestLog();
    ASSERT_TRUE(PollUntil([] { return GetNumberOfQuestLines() == 3; }));
    EXPECT_EQ(GetQuestLine(0), "A Guide's Errand");
    EXPECT_TRUE(GetQuestLineCompleted(0));
    EXPECT_EQ(GetQuestLine(1), "Moles in the Meadow");
    EXPECT_EQ(GetQuestLineID(2), 1u);
    // The answer clears the mark, which allows the next request.
    EXPECT_FALSE(QuestLogRequestPending);
    EXPECT_TRUE(Server.waitForLog("game message 240 CREQUESTQUESTLOG\n"));

    // The argument is the quest's ID, not its index: ID 1 belongs to the line at index 2. The
    // repeated call is dropped while the first is unanswered.
    SendRequestQuestLine(1);
    SendRequestQuestLine(1);
    ASSERT_TRUE(PollUntil([] { return GetNumberOfQuestFlags() == 2; }));
    EXPECT_EQ(GetQuestFlagName(0), "Bring it back");
    EXPECT_EQ(GetQuestFlagName(1), "Search the pond");
    // The answer has set this back to -1, so the same quest could be asked for again.
    EXPECT_EQ(LastRequestedQuestID, -1);
    EXPECT_TRUE(Server.waitForLog("game message 241 CREQUESTQUESTLINE quest=1\n"));
    const std::string Log = Server.log();
    // Counts the occurrences of Line in the copied log. Each search begins one character after the
    // last hit, and npos ends the loop, so a text that does not occur gives 0.
    auto Count = [&Log](const std::string& Line) {
        int Found = 0;
        for (std::size_t At = Log.find(Line); At != std::string::npos; At = Log.find(Line, At + 1)) ++Found;
        return Found;
    };
    EXPECT_EQ(Count("game message 240 CREQUESTQUESTLOG\n"), 1);
    // Searched without the quest number, so that a request for another quest would be counted as
    // well.
    EXPECT_EQ(Count("game message 241 CREQUESTQUESTLINE"), 1);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}
