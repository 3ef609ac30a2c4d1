#include "net/talk_handlers.h"

#include "chat/speech_bubble.h"
#include "chat/talk_mode.h"
#include "tests/net/game_fixture.h"
#include "tools/testserver/game_session.h"
#include "world/light.h"

namespace {
struct Talk : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        ClearTalkboxes();
    }
    // A statement of Alice in the given wire mode, with the fields that mode carries.
    static TWire statement(int Mode, int x, int y, int z, const std::string& Text) {
        TWire Message;
        Message.byte(STALK).quad(77).string("Alice").word(35).byte(Mode);
        if (Mode == 1 || Mode == 2 || Mode == 3 || Mode == 9 || Mode == 10 || Mode == 36 || Mode == 37)
            Message.position(x, y, z);
        if (Mode == 7 || Mode == 8 || Mode == 14) Message.word(3);
        return Message.string(Text);
    }
    static TWire ambientLight(int Brightness) { return TWire().byte(SAMBIENTE).byte(Brightness).byte(0); }
};

bool IsRefusedMode(int Mode) { return Mode == 5 || Mode == 12 || Mode == 16 || Mode == 40; }
}  // namespace

TEST_F(Talk, EveryValidModeIsReadToItsEndAndOnlyMapStatementsMakeABubble) {
    for (int Mode = 0; Mode < CHATMESSAGE_BEYONDLAST; ++Mode) {
        if (IsRefusedMode(Mode)) continue;
        SCOPED_TRACE(Mode);
        ClearTalkboxes();
        receive(TWire()
                    .append(statement(Mode, PLAYER_X, PLAYER_Y - 1, PLAYER_Z, "hello there"))
                    .append(ambientLight(Mode)));
        EXPECT_EQ(AmbienteBrightness, Mode);
        // Say, whisper, yell and the creature sounds; the NPC's first words go to its conversation, not a bubble.
        const bool Bubble = Mode == 1 || Mode == 2 || Mode == 3 || Mode == 9 || Mode == 36 || Mode == 37;
        EXPECT_EQ(GetNumberOfTalkboxes(), Bubble ? 1 : 0);
        if (Bubble) {
            EXPECT_EQ(GetTalkboxMode(1), ChatMessageModeToTalkMode(Mode, false));
        }
    }
}

TEST_F(Talk, SayAtAPositionMakesOneBubbleThere) {
    receive(statement(1, PLAYER_X + 2, PLAYER_Y, PLAYER_Z, "Fine weather today"));
    ASSERT_EQ(GetNumberOfTalkboxes(), 1);
    int x = 0, y = 0, z = 0;
    GetTalkboxPosition(1, x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{PLAYER_X + 2, PLAYER_Y, PLAYER_Z}));
    ASSERT_EQ(GetTalkboxLineCount(1), 2);
    EXPECT_STREQ(GetTalkboxLine(1, 0), "Alice says:");
    EXPECT_STREQ(GetTalkboxLine(1, 1), "Fine weather today");
}

TEST_F(Talk, RefusedModesFailTheirCheckAndLeaveTheRestUnread) {
    receive(ambientLight(1));
    for (int Mode : {5, 12, 16, 40, 44, 200}) {
        SCOPED_TRACE(Mode);
        ResetReceiveBuffer();
        EXPECT_FAILS_WITH(receive(TWire().append(statement(Mode, 0, 0, 0, "x")).append(ambientLight(9))),
                          "(ChatMessageMode >= CHATMESSAGE_NONE) && (ChatMessageMode < CHATMESSAGE_BEYONDLAST)");
        EXPECT_EQ(GetNumberOfTalkboxes(), 0);
        EXPECT_EQ(AmbienteBrightness, 1);
    }
}

// The test server's NPC speaks while the player can see it; the client shows what it says over it.
TEST_F(Talk, TheDemoGuideSpeaksWhileInView) {
    constexpr std::uint32_t TIMESTAMP = 5;
    TGameSession Session(TIMESTAMP, 9);
    TGameLoginFields Login;
    Login.CharacterName = "Hero";
    Login.Timestamp = TIMESTAMP;
    Login.RandomNumber = 9;
    Session.login(Login, true);
    Session.receive({CENTERWORLD}, 0);
    auto Talks = [&Session](std::int64_t Now) {
        std::vector<TBytes> Talking;
        for (const TBytes& Message : Session.tick(Now))
            if (Message.at(0) == STALK) Talking.push_back(Message);
        return Talking;
    };
    EXPECT_TRUE(Talks(100).empty());  // the guide stands out of sight of the start

    const TDemoCreature* Guide = nullptr;
    for (const TDemoCreature& Creature : Session.map().creatures())
        if (Creature.Name == "guide") Guide = &Creature;
    ASSERT_NE(Guide, nullptr);
    TDemoCreature& Player = *Session.map().creature(DEMO_PLAYER_ID);
    Player.x = Guide->x - 3;
    Player.y = Guide->y + 2;
    const std::vector<TBytes> First = Talks(200);
    ASSERT_EQ(First.size(), 1u);
    EXPECT_TRUE(Talks(1200).empty());
    EXPECT_EQ(Talks(5200).size(), 1u);

    TWire Message;
    Message.Bytes = First[0];
    receive(Message);
    ASSERT_EQ(GetNumberOfTalkboxes(), 1);
    EXPECT_STREQ(GetTalkboxLine(1, 0), "guide says:");
    int x = 0, y = 0, z = 0;
    GetTalkboxPosition(1, x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{Guide->x, Guide->y, Guide->z}));
}
