/*
 * Checks how the parts of an NPC's speech are released one bubble at a time while each part
 * reaches the channel's text buffer as soon as it is added. The fixture sets up the player and an
 * NPC nearby, and the test moves time on by counted timer ticks. A tick alone shows nothing;
 * Storage.tick has to run afterwards to hand out a part that is due.
 */
#include "chat/message_storage.h"

#include <cstring>
#include <string>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "tests/support/support.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
class MessageStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultPreferences();
        GetControlMessageQueue().clear();
        ClearCreatures();
        InitTalk();
        PlayerID = 0x10000001;
        place(PlayerID, "Me", 100, 100);
        Npc = place(0x40000001, "Tom", 102, 103);
    }
    void TearDown() override {
        // The storage is a singleton and outlives the test. Filters and the message queue are
        // emptied after this call, so that whatever it leaves there goes as well.
        TMessageStorage::getInstance()->startBlock("Nobody", 0, 0, 0, "x");
        for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i)
            if (ConsoleFilterList.at(i) != nullptr) RemoveFilter(i, ConsoleFilterList);
        GetControlMessageQueue().clear();
        ExitTalk();
        ClearCreatures();
        PlayerID = 0;
    }
    static TCreature* place(std::uint32_t ID, const char* Name, int x, int y) {
        TCreature* Creature = ReplaceCreature(0, ID);
        std::strcpy(Creature->Name, Name);
        Creature->setPosition(x, y, 7);
        return Creature;
    }
    // One timer tick stands for 100 ms and a remainder is dropped: 250 would count two ticks.
    static void advance(int Milliseconds) {
        for (int i = 0; i < Milliseconds / 100; ++i) CountTimerTick();
    }
    static int bubbles() { return GetNumberOfTalkboxes(); }
    // Every line of every shown bubble.
    static std::string bubbleText() {
        std::string Text;
        for (int Number = 1; Number <= GetNumberOfTalkboxes(); ++Number)
            for (int Line = 0; Line < GetTalkboxLineCount(Number); ++Line) Text += GetTalkboxLine(Number, Line);
        return Text;
    }
    TCreature* Npc = nullptr;
};
}  // namespace

TEST_F(MessageStorageTest, LaterPartsWaitForTheFirstBubbleWhileTheNpcIsNear) {
    TMessageStorage& Storage = *TMessageStorage::getInstance();
    const std::string First(64, 'a');  // 4000 + 64 * 15.625 = 5000 ms
    Storage.startBlock("Tom", 102, 103, 7, First.c_str());
    CTextBuffer* Buffer = FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID);
    ASSERT_NE(Buffer, nullptr);
    EXPECT_EQ(bubbles(), 1);
    Storage.addTextToBlock("Tom", "second");
    // The block belongs to Tom, so Jim's text is not taken in: the buffer stays at two lines.
    Storage.addTextToBlock("Jim", "not mine");
    EXPECT_EQ(Buffer->getLineCount(), 2);
    TMessageBlock* Block = Storage.findBlock("Tom");
    ASSERT_NE(Block, nullptr);
    // NextIndex is the index of the next part to hand out. The first part was shown by startBlock,
    // so "second" at index 1 is waiting.
    EXPECT_EQ(Block->NextIndex, 1u);
    EXPECT_TRUE(HasControlMessage([](const auto& M) { return M.Type == DELIVER_STORED_MESSAGES; }));
    advance(5000);
    Storage.tick();
    EXPECT_EQ(Block->NextIndex, 1u);  // not yet past the due time
    EXPECT_EQ(bubbleText().find("second"), std::string::npos);
    advance(100);
    Storage.tick();
    EXPECT_EQ(Block->NextIndex, 2u);
    EXPECT_NE(bubbleText().find("second"), std::string::npos);

    // Walking away: the rest stays in the channel only.
    Storage.addTextToBlock("Tom", "third");
    // The NPC now stands six fields from the player. Once due, the part is passed over by
    // NextIndex, and the buffer already holds its line.
    Npc->setPosition(106, 103, 7);
    advance(10000);
    Storage.tick();
    EXPECT_EQ(Block->NextIndex, 3u);
    EXPECT_EQ(Block->Texts.size(), 3u);
    EXPECT_EQ(Buffer->getLineCount(), 3);
}
