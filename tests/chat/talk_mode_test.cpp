/*
 * Checks the translation between the message modes on the wire and the client's talk modes in both
 * directions, and the colour chosen for a talk mode. Incoming modes are compared with a full
 * table, outgoing ones with chosen cases that are then translated back where the round trip holds.
 * The functions are called with plain numbers, so no set-up or order of tests is needed.
 */
#include "chat/talk_mode.h"

#include "tests/support/support.h"

TEST(ChatMessageModeToTalkMode, MapsEveryWireMode) {
    // Index: wire mode; -1 where the answer depends on the channel.
    constexpr int EXPECTED[] = {0,  1,  2,  3,  7,  22, -1, 8,  13, 1,  5,  6,  4,  10, 11,
                                12, 22, 18, 16, 17, 16, 21, 20, 19, 19, 19, 19, 19, 19, 19,
                                19, 20, 20, -1, -1, -1, 14, 15, 17, 20, 18, 17, 0,  19, 0};
    // The position in the table is the wire mode, so an entry left out would shift the later ones.
    // The 45 entries stand for wire modes 0 to 44, with CHATMESSAGE_BEYONDLAST itself as the last.
    static_assert(std::size(EXPECTED) == CHATMESSAGE_BEYONDLAST + 1);
    for (int Wire = 0; Wire <= CHATMESSAGE_BEYONDLAST; ++Wire) {
        SCOPED_TRACE(Wire);
        // Running both values also proves that modes with a plain table entry disregard the
        // channel flag. Wire modes 6, 33, 34 and 35 are the ones that change with it.
        for (bool InChannel : {false, true}) {
            const int Expected = EXPECTED[Wire] >= 0 ? EXPECTED[Wire]
                                 : InChannel         ? TALK_CHANNEL_MESSAGE
                                                     : TALK_INFO_MESSAGE;
            EXPECT_EQ(ChatMessageModeToTalkMode(Wire, InChannel), Expected) << InChannel;
        }
    }
    // One step outside the table on either side gives TALK_NONE instead of an error.
    EXPECT_EQ(ChatMessageModeToTalkMode(45, false), TALK_NONE);
    EXPECT_EQ(ChatMessageModeToTalkMode(-1, true), TALK_NONE);
}

TEST(TalkModeToChatMessageMode, SendsOnlySendableModes) {
    // For TALK_CHANNEL_MESSAGE the channel number picks the wire mode: 10000 to 19999 give 33, the
    // neighbours 9999 and 20000 give 35. Modes that cannot be sent give CHATMESSAGE_NONE.
    struct {
        int TalkMode, ChannelID, Wire;
    } Cases[] = {
        {TALK_SAY, -1, 1},
        {TALK_WHISPER, -1, 2},
        {TALK_YELL, -1, 3},
        {TALK_TO_NPC, 65534, CHATMESSAGE_NPC_TO},
        {TALK_GAMEMASTER_BROADCAST, -1, 13},
        {TALK_PRIVATE_MESSAGE, -1, CHATMESSAGE_PRIVATE_TO},
        {TALK_GAMEMASTER_MESSAGE, -1, CHATMESSAGE_GAMEMASTER_PRIVATE_TO},
        {TALK_CHANNEL_CALL, 7, 7},
        {TALK_GAMEMASTER_CHANNELCALL, 7, 14},
        {TALK_CHANNEL_MESSAGE, 10000, 33},
        {TALK_CHANNEL_MESSAGE, 19999, 33},
        {TALK_CHANNEL_MESSAGE, 9999, 35},
        {TALK_CHANNEL_MESSAGE, 20000, 35},
        {TALK_NONE, -1, CHATMESSAGE_NONE},
        {TALK_FROM_NPC, -1, CHATMESSAGE_NONE},
        {TALK_PRIVATE_TO, -1, CHATMESSAGE_NONE},
        {TALK_INFO_MESSAGE, -1, CHATMESSAGE_NONE},
        {TALK_MODE_BEYONDLAST, -1, CHATMESSAGE_NONE},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.TalkMode) + " in " + std::to_string(Case.ChannelID));
        const int Wire = TalkModeToChatMessageMode(Case.TalkMode, Case.ChannelID);
        EXPECT_EQ(Wire, Case.Wire);
        // What is sent comes back as the talk mode it went out with, apart from the modes the server echoes
        // differently (own private messages, messages to NPCs).
        if (Wire == 1 || Wire == 2 || Wire == 3 || Wire == 7 || Wire == 13 || Wire == 14 || Wire == 33 || Wire == 35) {
            // The channel flag has to be true here, because 33 and 35 would come back as
            // TALK_INFO_MESSAGE without it.
            EXPECT_EQ(ChatMessageModeToTalkMode(Wire, true), Case.TalkMode);
        }
    }
}

TEST(GetTalkModeColour, GivesModeColoursAndRefusesInvalidModes) {
    struct {
        int TalkMode;
        TColor Colour;
    } Cases[] = {
        {TALK_SAY, {240, 240, 0}},
        {TALK_CHANNEL_CALL, {240, 240, 0}},
        {TALK_TO_NPC, {160, 160, 255}},
        {TALK_PRIVATE_TO, {160, 160, 255}},
        {TALK_FROM_NPC_FIRST, {96, 248, 248}},
        {TALK_PRIVATE_MESSAGE, {96, 248, 248}},
        {TALK_CHANNEL_MESSAGE, {240, 240, 240}},
        {TALK_STATUS_ONLY, {240, 240, 240}},
        {TALK_GAMEMASTER_BROADCAST, {248, 96, 96}},
        {TALK_ADMIN_MESSAGE, {248, 96, 96}},
        {TALK_RESERVED_24, {248, 96, 96}},
        {TALK_CHANNEL_HIGHLIGHT, {240, 180, 0}},
        {TALK_ANIMAL_LOUD, {255, 102, 0}},
        {TALK_INFO_MESSAGE, {0, 240, 0}},
        {TALK_HINT_MESSAGE, {240, 240, 240}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.TalkMode);
        EXPECT_EQ(GetTalkModeColour(Case.TalkMode), Case.Colour);
    }
    // Invalid modes raise an error instead of falling back to a colour. TALK_NONE and 25 have
    // messages of their own, while 26 and -3 share one that also names the value.
    EXPECT_FAILS_WITH(GetTalkModeColour(TALK_NONE), "assertion failed, reason:\nnone is talking");
    EXPECT_FAILS_WITH(GetTalkModeColour(25), "assertion failed, reason:\nsomething wrong is talking");
    EXPECT_FAILS_WITH(GetTalkModeColour(26), "assertion failed (TalkMode = 26), reason:\nsomething unknown is talking");
    EXPECT_FAILS_WITH(GetTalkModeColour(-3), "(TalkMode = -3), reason:\nsomething unknown is talking");
}
