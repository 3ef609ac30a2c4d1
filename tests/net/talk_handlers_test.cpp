/*
 * Feeds talk, server and channel messages to the client as raw bytes and checks where their texts
 * end up: in bubbles, text buffers, the status line or the control message queue. Frames are built
 * with TWire and handed to receive, and the results are read through the getters of the chat code.
 * Two tests take their frames from a TGameSession driven by a made-up clock. Some checks put an
 * ambient light message behind the one under test, which is read properly if the handler consumed
 * exactly its own bytes. After an expected failure the receive buffer is reset before the next
 * frame.
 */
#include "net/talk_handlers.h"

#include <set>

#include "appstate/message_records.h"
#include "appstate/timer_ticks.h"
#include "chat/ignore_list.h"
#include "chat/market_state.h"
#include "chat/message_storage.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "foundation/clock.h"
#include "net/session_hooks.h"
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
        // The mode decides what stands between it and the text: a position for 1, 2, 3, 9, 10, 36
        // and 37, a channel id for 7, 8 and 14, nothing for the rest.
        Message.byte(STALK).quad(77).string("Alice").word(35).byte(Mode);
        if (Mode == 1 || Mode == 2 || Mode == 3 || Mode == 9 || Mode == 10 || Mode == 36 || Mode == 37)
            Message.position(x, y, z);
        if (Mode == 7 || Mode == 8 || Mode == 14) Message.word(3);
        return Message.string(Text);
    }
    static TWire ambientLight(int Brightness) { return TWire().byte(SAMBIENTE).byte(Brightness).byte(0); }
};

// These modes fail the mode check instead of ending in "unknown talk mode", so the sweep over the
// modes skips them and a test of their own covers them.
bool IsRefusedMode(int Mode) { return Mode == 5 || Mode == 12 || Mode == 16 || Mode == 40; }

// The test server's own session, logged in as Hero and entered into the demo world at EnteredAt.
constexpr std::uint32_t SESSION_TIMESTAMP = 5, SESSION_RANDOM = 9;
// The login repeats the timestamp and random number the session was built with, and it comes
// before CENTERWORLD. Later ticks are measured from EnteredAt.
void EnterDemoWorld(TGameSession& Session, std::int64_t EnteredAt) {
    TGameLoginFields Login;
    Login.CharacterName = "Hero";
    Login.Timestamp = SESSION_TIMESTAMP;
    Login.RandomNumber = SESSION_RANDOM;
    Session.login(Login, true);
    Session.receive({CENTERWORLD}, EnteredAt);
}

// The talk messages the session sends when its clock reads Now.
std::vector<TBytes> TalkSent(TGameSession& Session, std::int64_t Now) {
    std::vector<TBytes> Talking;
    // A tick can send other messages too; the first byte tells the type.
    for (const TBytes& Message : Session.tick(Now))
        if (Message.at(0) == STALK) Talking.push_back(Message);
    return Talking;
}
}  // namespace

TEST_F(Talk, EveryValidModeIsReadToItsEndOrEndsInUnknownTalkMode) {
    const std::set<int> Accepted = {1, 2, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 36, 37};
    for (int Mode = 0; Mode < CHATMESSAGE_BEYONDLAST; ++Mode) {
        if (IsRefusedMode(Mode)) continue;
        SCOPED_TRACE(Mode);
        ClearTalkboxes();
        // The brightness equals the mode, so a value left from the previous pass cannot be
        // mistaken for this one's.
        const TWire Frame =
            TWire().append(statement(Mode, PLAYER_X, PLAYER_Y - 1, PLAYER_Z, "hello there")).append(ambientLight(Mode));
        if (!Accepted.count(Mode)) {
            EXPECT_FAILS_WITH(receive(Frame), "unknown talk mode");
            ResetReceiveBuffer();
            continue;
        }
        receive(Frame);
        EXPECT_EQ(AmbienteBrightness, Mode);
        // Say, whisper, yell, the creature sounds, the NPC's first words and the private and broadcast messages.
        const bool Bubble = Mode == 1 || Mode == 2 || Mode == 3 || Mode == 9 || Mode == 36 || Mode == 37 ||
                            Mode == 10 || Mode == 4 || Mode == 13 || Mode == 15;
        // The accepted modes without a bubble are 7, 8 and 14, which carry a channel id, and 11, a
        // further part of an NPC's answer.
        EXPECT_EQ(GetNumberOfTalkboxes(), Bubble ? 1 : 0);
    }
}

TEST_F(Talk, SayAtAPositionMakesOneBubbleThere) {
    receive(statement(1, PLAYER_X + 2, PLAYER_Y, PLAYER_Z, "Fine weather today"));
    ASSERT_EQ(GetNumberOfTalkboxes(), 1);
    int x = 0, y = 0, z = 0;
    // Bubbles are counted from 1, their lines from 0.
    GetTalkboxPosition(1, x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{PLAYER_X + 2, PLAYER_Y, PLAYER_Z}));
    ASSERT_EQ(GetTalkboxLineCount(1), 2);
    EXPECT_STREQ(GetTalkboxLine(1, 0), "Alice says:");
    EXPECT_STREQ(GetTalkboxLine(1, 1), "Fine weather today");
}

TEST_F(Talk, RefusedModesFailTheirCheckAndLeaveTheRestUnread) {
    // Brightness 1 is set beforehand; if the 9 behind a refused statement were read, it would
    // replace it.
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

// A bubble at x 0 would be laid out as one of the server's own, which these modes are not: say, a creature's sound,
// the NPC's first words.
TEST_F(Talk, AStatementMadeAtAPlaceMustNameAField) {
    for (int Mode : {1, 36, 10}) {
        SCOPED_TRACE(Mode);
        ResetReceiveBuffer();
        EXPECT_FAILS_WITH(receive(statement(Mode, 0, PLAYER_Y, PLAYER_Z, "moo")), "x>0");
        EXPECT_EQ(GetNumberOfTalkboxes(), 0);
        // The check has to come before the text is filed, so that neither a bubble nor a buffer
        // line is left behind.
        EXPECT_EQ(GetDefaultTextBuffer()->getLineCount(), 0);
    }
}

// The test server's NPC speaks while the player can see it; the client shows what it says over it.
TEST_F(Talk, TheDemoGuideSpeaksWhileInView) {
    TGameSession Session(SESSION_TIMESTAMP, SESSION_RANDOM);
    EnterDemoWorld(Session, 0);
    auto Talks = [&Session](std::int64_t Now) { return TalkSent(Session, Now); };
    EXPECT_TRUE(Talks(100).empty());  // the guide stands out of sight of the start

    const TDemoCreature* Guide = nullptr;
    for (const TDemoCreature& Creature : Session.map().creatures())
        if (Creature.Name == "Guide") Guide = &Creature;
    ASSERT_NE(Guide, nullptr);
    TDemoCreature& Player = *Session.map().creature(DEMO_PLAYER_ID);
    // The player is moved directly, without walking: near enough to be spoken to, but not yet near
    // enough for the answer in parts.
    Player.x = Guide->x - 4;
    Player.y = Guide->y + 2;
    const std::vector<TBytes> First = Talks(200);
    ASSERT_EQ(First.size(), 1u);
    // The words are not repeated a second later, but they come again at 5200, five seconds after
    // the first time.
    EXPECT_TRUE(Talks(1200).empty());
    EXPECT_EQ(Talks(5200).size(), 1u);

    // One step nearer, the guide answers in three parts, once while the player stays near.
    Player.x = Guide->x - 3;
    const std::vector<TBytes> Answer = Talks(5300);
    ASSERT_EQ(Answer.size(), 3u);
    // The mode is at offset 14: one type byte and four of the id, two for the name's length, five
    // for the name and two for the level.
    EXPECT_EQ(Answer[0].at(5 + 2 + 5 + 2), 10);  // statement id, name "Guide", level: then the mode
    EXPECT_EQ(Answer[2].at(5 + 2 + 5 + 2), 11);
    EXPECT_TRUE(Talks(5400).empty());

    TWire Message;
    Message.Bytes = First[0];
    receive(Message);
    ASSERT_EQ(GetNumberOfTalkboxes(), 1);
    EXPECT_STREQ(GetTalkboxLine(1, 0), "Guide says:");
    for (const TBytes& Part : Answer) {
        Message.Bytes = Part;
        receive(Message);
    }
    EXPECT_EQ(FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID)->getLineCount(), 3);
    int x = 0, y = 0, z = 0;
    GetTalkboxPosition(1, x, y, z);
    EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{Guide->x, Guide->y, Guide->z}));
}

// A monster in view makes its sound a quarter of a minute after world entry, and a quarter of a minute later says
// something of its own, which lands in the default buffer too.
TEST_F(Talk, ADemoMonsterInViewMakesItsSoundOrSaysSomethingNowAndThen) {
    TGameSession Session(SESSION_TIMESTAMP, SESSION_RANDOM);
    EnterDemoWorld(Session, 1000);
    auto Talks = [&Session](std::int64_t Now) { return TalkSent(Session, Now); };
    // World entry is at 1000, so the sound is due at 16000 and the words at 31000. The ticks 100
    // earlier must stay silent.
    EXPECT_TRUE(Talks(15900).empty());
    const std::vector<TBytes> Sound = Talks(16000);
    ASSERT_EQ(Sound.size(), 1u);
    EXPECT_TRUE(Talks(30900).empty());
    const std::vector<TBytes> Words = Talks(31000);
    ASSERT_EQ(Words.size(), 1u);

    TWire Message;
    Message.Bytes = Sound[0];
    receive(Message);
    ASSERT_EQ(GetNumberOfTalkboxes(), 1);
    // A sound has no heading that names the speaker and adds no buffer line; the words further
    // down have both.
    ASSERT_EQ(GetTalkboxLineCount(1), 1);
    EXPECT_STREQ(GetTalkboxLine(1, 0), "Squeak!");
    EXPECT_EQ(GetDefaultTextBuffer()->getLineCount(), 0);
    Message.Bytes = Words[0];
    receive(Message);
    ASSERT_EQ(GetNumberOfTalkboxes(), 2);
    EXPECT_EQ(GetTalkboxMode(2), TALK_SAY);
    EXPECT_STREQ(GetTalkboxLine(2, 0), "mole says:");
    ASSERT_EQ(GetDefaultTextBuffer()->getLineCount(), 1);
    EXPECT_STREQ(GetDefaultTextBuffer()->seekLine(0)->getText(), "Lovely soft ground today.");
    EXPECT_STREQ(GetDefaultTextBuffer()->seekLine(0)->getSpeaker(), "mole");
}

namespace {
struct Chat : Talk {
    // A position is written whatever the mode, so this suits just the modes that carry one, here
    // 1, 3 and 10. Mode 11 is built by hand below.
    static TWire say(const char* Speaker, int Mode, const std::string& Text) {
        return TWire()
            .byte(STALK)
            .quad(0)
            .string(Speaker)
            .word(0)
            .byte(Mode)
            .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
            .string(Text);
    }
    static int lines() { return GetDefaultTextBuffer()->getLineCount(); }
};
}  // namespace

TEST_F(Chat, IgnoredTalkMakesNothingAndLightsTheIndicator) {
    AddToIgnoreList("Mallory", false);
    receive(say("Mallory", 1, "psst"));
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
    EXPECT_EQ(lines(), 0);
    // The indicator stays lit for one second from the ignored statement. The lower bound leaves
    // room for time passing between the two clock readings.
    const std::int64_t Left = IgnoreIndicatorDeadline - GetMilliseconds();
    EXPECT_TRUE(Left > 900 && Left <= 1000) << Left;
    // The white list wins over the ignore list, and the name is matched without regard to case.
    AddToWhiteList("MALLORY", false);
    receive(say("Mallory", 1, "hello"));
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    EXPECT_EQ(lines(), 1);
    // With yelling ignored, Carl's mode 3 is dropped and his mode 1 passes, so the count goes from
    // 1 to 2.
    IgnoreMode(TALK_YELL);
    receive(say("Carl", 3, "HEY"));
    receive(say("Carl", 1, "hey"));
    EXPECT_EQ(lines(), 2);
    EXPECT_STREQ(GetDefaultTextBuffer()->seekLine(1)->getText(), "hey");
}

TEST_F(Chat, AnNpcAnswerInPartsFillsItsBufferAtOnceAndPacesItsBubbles) {
    // Queued first so that the peek below has another message it could wrongly show.
    PostControlMessage(MESSAGE_BOX, 0, 0);
    receive(say("Tom", 10, "Welcome!"));
    CTextBuffer* Npc = FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID);
    ASSERT_NE(Npc, nullptr);
    EXPECT_EQ(PeekControlMessage().Type, SHOW_NPC_CHANNEL);
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    // Mode 11 continues an answer and carries no position. Jim has not begun one with mode 10, so
    // his part is dropped and the buffer holds Tom's two.
    receive(TWire().byte(STALK).quad(0).string("Tom").word(0).byte(11).string("Second part."));
    receive(TWire().byte(STALK).quad(0).string("Jim").word(0).byte(11).string("Not his."));
    EXPECT_EQ(Npc->getLineCount(), 2);
    const TMessageBlock* Block = TMessageStorage::getInstance()->findBlock("Tom");
    ASSERT_NE(Block, nullptr);
    // The first part is already shown; the second, at index 1, waits for its time.
    EXPECT_EQ(Block->NextIndex, 1u);
    // A timer tick counts as 100 milliseconds. "Welcome!" has 8 characters, so the wait is 4000 +
    // 8 * 4000 / 256 = 4125.
    EXPECT_EQ(Block->Due - static_cast<unsigned>(GetTimerTicks()) * 100u, 4000u + 8u * 4000u / 256u);
}

TEST_F(Chat, AMarketMessageQueuesTheOwnOffersWindowOnce) {
    MarketWindow = MARKET_WINDOW_OWN_OFFERS;
    MarketRequestPending = true;
    const TWire Market = TWire().byte(SMESSAGE).byte(42).string("Offer created.");
    receive(Market);
    receive(Market);
    // Put back before the checks, since the window state outlives the test.
    MarketWindow = MARKET_WINDOW_NONE;
    EXPECT_FALSE(MarketRequestPending);
    CMessageQueue& Queue = GetControlMessageQueue();
    std::vector<int> Types;
    while (Queue.size() > 0) {
        CMessageQueue::TMessageData Message = Queue.pop();
        Types.push_back(Message.Type);
        Message.freeData();
    }
    // Both messages put up a box, but the own offers window is asked for once.
    EXPECT_EQ(Types, (std::vector<int>{MESSAGE_BOX, MESSAGE_BOX, MY_OFFERS}));
}

// Talk and server texts pass the link masking before anything else sees them: here a stand-in that masks every
// byte above 127.
TEST_F(Chat, ReceivedTextsAreMaskedBeforeTheyLandAnywhere) {
    // The text is changed in place and keeps its length. The cast matters where char is signed:
    // there a byte such as 0xe4 is negative and would not exceed 127.
    SessionHooks().SanitizeLinks = [](char* Text) {
        for (char* Character = Text; *Character != 0; ++Character)
            if (static_cast<unsigned char>(*Character) > 127) *Character = '?';
        return true;
    };
    receive(say("Walter", 1, "see w\xe4lter.com"));
    receive(TWire().byte(SMESSAGE).byte(22).string("t\xf6ken.de"));
    // The hook is exchanged for one that changes nothing before the ASSERT, which can leave the
    // test early and would then leave the masking in place for later tests.
    SessionHooks().SanitizeLinks = [](char*) { return false; };
    ASSERT_EQ(lines(), 1);
    EXPECT_STREQ(GetDefaultTextBuffer()->seekLine(0)->getText(), "see w?lter.com");
    EXPECT_STREQ(GetTalkboxLine(1, 1), "see w?lter.com");
    CTextBuffer* Server = GetServerMessagesTextBuffer();
    EXPECT_STREQ(Server->seekLine(Server->getLineCount() - 1)->getText(), "t?ken.de");
}

TEST_F(Chat, ServerMessagesAndChannels) {
    // Value and colour pairs: two for 23, 24 and 27, one for the other damage modes.
    for (int Mode : {23, 24, 25, 27, 43}) {
        SCOPED_TRACE(Mode);
        TWire Message;
        Message.byte(SMESSAGE).byte(Mode).position(PLAYER_X, PLAYER_Y, PLAYER_Z).quad(0).byte(1);
        if (Mode == 23 || Mode == 24 || Mode == 27) Message.quad(0).byte(2);
        receive(Message.string("You lose nothing.").append(ambientLight(Mode)));
        EXPECT_EQ(AmbienteBrightness, Mode);
    }
    // The status line keeps 511 characters; the rest of a longer message is dropped.
    receive(TWire().byte(SMESSAGE).byte(21).string(std::string(600, 'x')));
    EXPECT_EQ(std::string(GetStatusMessage()), std::string(511, 'x'));

    // Id, name, two participants and an empty second list. Participants are counted from 0, so
    // number 1 is Bob.
    receive(TWire().byte(SOPENCHANNEL).word(3).string("Trade").word(2).string("Ann").string("Bob").word(0));
    CTextBuffer* Channel = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 3);
    ASSERT_NE(Channel, nullptr);
    const TChannelInfo* Info = PeekControlMessage().Data2.pointer<TChannelInfo>();
    EXPECT_EQ(PeekControlMessage().Type, OPEN_CHANNEL);
    EXPECT_EQ(Info->getParticipant(1), "Bob");
    EXPECT_EQ(Info->TextBuffer, Channel);
    receive(statement(7, 0, 0, 0, "selling"));
    receive(TWire().byte(SCHANNELEVENT).word(3).string("Cid").byte(0));
    // The statement and the entry give two lines; this event and the closing add one between them,
    // in the admin mode.
    receive(TWire().byte(SCHANNELEVENT).word(3).string("Cid").byte(3));
    receive(TWire().byte(SCLOSECHANNEL).word(3));
    ASSERT_EQ(Channel->getLineCount(), 3);
    EXPECT_STREQ(Channel->seekLine(0)->getText(), "selling");
    EXPECT_STREQ(Channel->seekLine(1)->getText(), "Cid has entered the channel.");
    EXPECT_EQ(Channel->seekLine(2)->getMode(), TALK_ADMIN_MESSAGE);
    receive(TWire().byte(SOPENOWNCHANNEL).word(42).string("Ann's Channel").word(0).word(1).string("Bob"));
    CTextBuffer* Own = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 42);
    ASSERT_NE(Own, nullptr);
    receive(TWire().byte(SCLOSECHANNEL).word(42));
    // Closing marks the buffer as no longer open but keeps it, so the pointer found before still
    // serves.
    EXPECT_FALSE(Own->isOpen());
    EXPECT_FAILS_WITH(receive(TWire().byte(SCHANNELEVENT).word(3).string("Cid").byte(5)), "unknown channel event type");
    ResetReceiveBuffer();

    // The NPC tab's id is not a server's to take: under it a channel would keep the NPC tab from ever opening.
    GetControlMessageQueue().clear();
    for (int Type : {SOPENCHANNEL, SOPENOWNCHANNEL}) {
        SCOPED_TRACE(Type);
        EXPECT_FAILS_WITH(receive(TWire().byte(Type).word(NPC_CHANNEL_ID).string("NPCs").word(0).word(0)),
                          "ChannelID!=NPC_CHANNEL_ID");
        ResetReceiveBuffer();
        // The refusal has to come before a buffer is made or a message is queued.
        EXPECT_EQ(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, NPC_CHANNEL_ID), nullptr);
        EXPECT_EQ(GetControlMessageQueue().size(), 0);
    }

    GetControlMessageQueue().clear();
    // An empty channel list is still announced: the count is 0, and the array has a readable first
    // entry of 0.
    receive(TWire().byte(SCHANNELS).byte(0));
    EXPECT_EQ(PeekControlMessage().Data1.pointer<int>()[0], 0);
    EXPECT_EQ(PeekControlMessage().Data2.number(), 0);
    // In the first notice the name ends at the 's of the channel's name; the second opens with the
    // name.
    EXPECT_EQ(ExtractChannelNoticeName("You have been excluded from the channel Ann's Channel."), "Ann");
    EXPECT_EQ(ExtractChannelNoticeName("Bob invites you to his private chat channel."), "Bob");
}
