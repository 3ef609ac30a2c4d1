/*
 * Feeds server messages for outfits, hints, automap flags, quests and belongings through the
 * fixture's receive and checks what they leave behind. Results show up in two places: the control
 * message queue, for the outfit dialog and the hints, and shared lists that outlive a test, for
 * quests, marks and belongings. Because of the latter the fixture empties its lists before and
 * after a test. Most tests put several messages into one frame, so a handler that reads a byte too
 * many or too few spoils the message behind it.
 */
#include "net/outfit_quest_handlers.h"

#include <string>

#include "appstate/message_records.h"
#include "appstate/quest_log.h"
#include "foundation/clock.h"
#include "net/client_messages.h"
#include "tests/net/game_fixture.h"
#include "world/inventory.h"

namespace {
struct Lists : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ClearQuestLines();
        ClearQuestFlags();
        ClearInventory();
        QuestLogRequestPending = false;
        // -1 stands for no quest asked for; a quest line answer sets the ID back to it.
        LastRequestedQuestID = -1;
    }
    void TearDown() override {
        ClearQuestLines();
        ClearQuestFlags();
        ClearInventory();
        LastRequestedQuestID = -1;
        GameFixture::TearDown();
    }
    // A message that must come out right behind the one tested: one belongings entry.
    static TWire follower() { return TWire().byte(SPLAYERINVENTORY).word(1).word(DEMO_ROPE).byte(0).word(321); }
    // The amount 321 needs both bytes of its word, so a read shifted by one byte gives another
    // number. The entries are cleared at the end so that a later case cannot pass on what this one
    // left.
    static void expectFollowerRead() {
        const auto& Entries = TInventoryStorage::getInstance()->Entries;
        ASSERT_EQ(Entries.size(), 1u);
        EXPECT_EQ(Entries[0].ObjectType, DEMO_ROPE);
        EXPECT_EQ(Entries[0].Amount, 321u);
        TInventoryStorage::getInstance()->Entries.clear();
    }
};

// Builds the message in wire order: current type, four colours, addons and mount, then the two
// counted lists. An outfit entry ends with an addons byte and a mount entry does not. The counts
// are single bytes, so a list can have at most 255 entries.
TWire OutfitMessage(int Current, int Mount, const std::vector<std::pair<int, std::string>>& Outfits,
                    const std::vector<std::pair<int, std::string>>& Mounts) {
    TWire Wire;
    Wire.byte(SOUTFIT).word(Current).byte(10).byte(20).byte(30).byte(40).byte(3).word(Mount);
    Wire.byte(static_cast<int>(Outfits.size()));
    for (const auto& [Type, Name] : Outfits) Wire.word(Type).string(Name).byte(1);
    Wire.byte(static_cast<int>(Mounts.size()));
    for (const auto& [Type, Name] : Mounts) Wire.word(Type).string(Name);
    return Wire;
}
}  // namespace

// Every message here is read to its last byte: the entry behind it in the same frame comes out right.
TEST_F(Lists, EachMessageConsumesExactlyItsBytes) {
    // Far longer than the names that are kept (the dialog test below sees 29 characters), so the
    // part that is cut off must still be taken from the message.
    const std::string Long(300, 'n');
    struct {
        const char* Name;
        TWire Message;
    } Cases[] = {
        {"outfit", OutfitMessage(DEMO_OUTFIT_CITIZEN, 0, {{DEMO_OUTFIT_CITIZEN, Long}, {DEMO_OUTFIT_WANDERER, "w"}},
                                 {{DEMO_OUTFIT_WISP, Long}})},
        {"tutorial hint", TWire().byte(STUTORIALHINT).byte(7)},
        {"automap flag", TWire().byte(SAUTOMAPFLAG).position(1005, 1002, 7).byte(3).string(Long)},
        {"quest log", TWire().byte(SQUESTLOG).word(2).word(1).string(Long).byte(1).word(2).string("b").byte(0)},
        {"quest line", TWire().byte(SQUESTLINE).word(4).byte(2).string(Long).string(Long).string("m").string("d")},
        {"object info",
         TWire().byte(SOBJECTINFO).byte(2).word(DEMO_SWORD).byte(0).string(Long).word(DEMO_AXE).byte(1).string("a")},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        receive(Case.Message.append(follower()));
        expectFollowerRead();
        // The outfit and hint cases post to this queue; emptying it keeps their messages out of
        // the following cases.
        GetControlMessageQueue().clear();
    }
}

TEST_F(Lists, TheOutfitChoiceGoesToTheDialogWithEveryEntryInOrder) {
    receive(OutfitMessage(DEMO_OUTFIT_WANDERER, DEMO_OUTFIT_WISP,
                          {{DEMO_OUTFIT_CITIZEN, "Citizen"}, {DEMO_OUTFIT_WANDERER, std::string(40, 'x')}},
                          {{DEMO_OUTFIT_WISP, "Wisp"}}));
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_EQ(Queue.size(), 1);
    // The choice is read through the queued message, so the checks on it come before the queue is
    // cleared.
    const CMessageQueue::TMessageData& Message = Queue.peek();
    ASSERT_EQ(Message.Type, SELECT_OUTFIT);
    const TOutfitChoice& Choice = *Message.Data1.pointer<TOutfitChoice>();
    EXPECT_EQ(Choice.OutfitType, DEMO_OUTFIT_WANDERER);
    EXPECT_EQ(Choice.Colors[0], 10);
    EXPECT_EQ(Choice.Colors[3], 40);
    EXPECT_EQ(Choice.Addons, 3);
    EXPECT_EQ(Choice.Mount, DEMO_OUTFIT_WISP);
    ASSERT_EQ(Choice.Outfits.size(), 2u);
    EXPECT_EQ(Choice.Outfits[0].Name, "Citizen");
    // Names are cut to 29 characters: of the 40 sent, 11 are dropped.
    EXPECT_EQ(Choice.Outfits[1].Name, std::string(29, 'x'));
    EXPECT_EQ(Choice.Outfits[1].Addons, 1);
    ASSERT_EQ(Choice.Mounts.size(), 1u);
    EXPECT_EQ(Choice.Mounts[0].Type, DEMO_OUTFIT_WISP);
    Queue.clear();

    // Empty lists still open the dialog; an outfit the data lacks could not be drawn in it.
    receive(OutfitMessage(DEMO_OUTFIT_CITIZEN, 0, {}, {}));
    EXPECT_EQ(Queue.size(), 1);
    Queue.clear();
    // 999 is refused as current outfit, as offered outfit and as mount. The last case offers type
    // 0 in the outfit list, which is refused too, although 0 may be the current outfit.
    for (const auto& Message : {OutfitMessage(999, 0, {}, {}), OutfitMessage(1, 0, {{999, "x"}}, {}),
                                OutfitMessage(1, 0, {}, {{999, "x"}}), OutfitMessage(0, 0, {{0, "none"}}, {})}) {
        EXPECT_FAILS_WITH(receive(Message), "IsOutfitType");
        EnterRunningGame(KEY);
    }
    // None of the four refused messages may have posted a dialog before it failed.
    EXPECT_EQ(Queue.size(), 0);
    // Type 0 draws nothing: the current outfit and a mount may be it.
    receive(OutfitMessage(0, 0, {{DEMO_OUTFIT_CITIZEN, "Citizen"}}, {{0, "No Mount"}}));
    EXPECT_EQ(Queue.size(), 1);
    Queue.clear();
}

// Every hint number goes to the game step, which asks the hint rules what it does.
TEST_F(Lists, ATutorialHintGoesToTheGameStep) {
    // Both hints travel in one frame and must be queued in the order sent; 200 is passed on
    // unchanged.
    receive(TWire().byte(STUTORIALHINT).byte(4).byte(STUTORIALHINT).byte(200));
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_EQ(Queue.size(), 2);
    for (const int Hint : {4, 200}) {
        const CMessageQueue::TMessageData Message = Queue.pop();
        EXPECT_EQ(Message.Type, TUTORIAL_HINT);
        EXPECT_EQ(Message.Data1.number(), Hint);
    }
}

TEST_F(Lists, AnAutomapFlagSetsAMarkAndBlinksTenSeconds) {
    // With a driven clock the handler and the check below read the same time, so the deadline can
    // be compared exactly.
    TDrivenClock Clock;
    receive(TWire().byte(SAUTOMAPFLAG).position(1005, 1002, 7).byte(3).string("Well").byte(SAUTOMAPFLAG).position(
        1006, 1002, 7).byte(40).string("Odd"));
    EXPECT_EQ(AutomapBlinkDeadline, GetMilliseconds() + 10000);
    TDynamicArray<TAutomapMark> Marks(0, 0, 10);
    int Count = 0;
    // Marks are fetched by automap block, hence the divisions. The two flags are one field apart
    // and are both expected in this block.
    GetAutomapMarks(1005 / AUTOMAP_BLOCK_SIZE, 1002 / AUTOMAP_BLOCK_SIZE, 7, Marks, Count);
    ASSERT_EQ(Count, 2);
    EXPECT_EQ(Marks.at(0).x, 1005);
    EXPECT_EQ(Marks.at(0).Type, 3);
    EXPECT_STREQ(Marks.at(0).Text, "Well");
    EXPECT_EQ(Marks.at(1).Type, 9);  // a type the automap has no icon for
    // Zeroed first, so that a refused flag that still started the blinking would show. An x of 0
    // fails the coordinate check before the deadline is set.
    AutomapBlinkDeadline = 0;
    EXPECT_FAILS_WITH(receive(TWire().byte(SAUTOMAPFLAG).position(0, 1002, 7).byte(3).string("x")), "Coordinate.x>0");
    EXPECT_EQ(AutomapBlinkDeadline, 0);
}

TEST_F(Lists, QuestAnswersReplaceTheirListSortedByNameAndFreeTheNextRequest) {
    QuestLogRequestPending = true;
    receive(TWire().byte(SQUESTLOG).word(1).word(9).string("Stale").byte(0));
    receive(TWire().byte(SQUESTLOG).word(3).word(1).string("b quest").byte(1).word(2).string("Ancient").byte(0).word(
        3).string("a quest").byte(0));
    ASSERT_EQ(GetNumberOfQuestLines(), 3);
    // The order ignores case: by byte value "Ancient" would come first, since capitals sort before
    // small letters. "Stale" from the earlier answer is gone.
    EXPECT_EQ(GetQuestLine(0), "a quest");
    EXPECT_EQ(GetQuestLine(1), "Ancient");
    EXPECT_EQ(GetQuestLine(2), "b quest");
    // ID and completion must move with the name: "b quest" was sent first, with ID 1 and
    // completed, and now stands last.
    EXPECT_TRUE(GetQuestLineCompleted(2));
    EXPECT_EQ(GetQuestLineID(2), 1u);
    EXPECT_FALSE(QuestLogRequestPending);

    LastRequestedQuestID = 4;
    receive(TWire().byte(SQUESTLINE).word(4).byte(2).string("Second").string(std::string(250, 'd')).string(
        "first").string("go"));
    ASSERT_EQ(GetNumberOfQuestFlags(), 2);
    EXPECT_EQ(GetQuestFlagName(0), "first");
    // Index 1 is "Second", sorted behind "first" without regard to case. Its description of 250
    // characters is cut to 199.
    EXPECT_EQ(GetQuestFlagDescription(1), std::string(199, 'd'));
    EXPECT_EQ(LastRequestedQuestID, -1);

    // The answer for another quest is read and dropped, and a later one for the right quest too; the missions
    // shown stay.
    LastRequestedQuestID = 5;
    // Quest 6 does not match the requested 5, yet its answer ends the request and sets the ID to
    // -1. The answer for 5 then finds no request open and is dropped as well.
    receive(TWire().byte(SQUESTLINE).word(6).byte(1).string("other").string("x").byte(SQUESTLINE).word(5).byte(
        1).string("late").string("x"));
    ASSERT_EQ(GetNumberOfQuestFlags(), 2);
    EXPECT_EQ(GetQuestFlagName(0), "first");
    EXPECT_EQ(LastRequestedQuestID, -1);

    // The answer asked for replaces them.
    LastRequestedQuestID = 4;
    receive(TWire().byte(SQUESTLINE).word(4).byte(1).string("only").string("d"));
    ASSERT_EQ(GetNumberOfQuestFlags(), 1);
    EXPECT_EQ(GetQuestFlagName(0), "only");
}

TEST_F(Lists, BelongingsReplaceTheWholeListInTheServersOrder) {
    receive(TWire().byte(SPLAYERINVENTORY).word(2).word(DEMO_GOLD_COIN).byte(0).word(500).word(DEMO_FLASK).byte(
        2).word(3));
    const auto& Entries = TInventoryStorage::getInstance()->Entries;
    ASSERT_EQ(Entries.size(), 2u);
    // Amounts are looked up by object type together with the byte that follows it in the message,
    // here 0 for the coins and 2 for the flask.
    EXPECT_EQ(TInventoryStorage::getInstance()->getAmount(DEMO_GOLD_COIN, 0), 500u);
    EXPECT_EQ(TInventoryStorage::getInstance()->getAmount(DEMO_FLASK, 2), 3u);
    // A count of 0 is a valid message that empties the list.
    receive(TWire().byte(SPLAYERINVENTORY).word(0));
    EXPECT_TRUE(TInventoryStorage::getInstance()->Entries.empty());
}
