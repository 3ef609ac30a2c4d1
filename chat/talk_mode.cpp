/*
 * Translates between the message modes on the wire and the talk modes used inside the client, and
 * gives each talk mode its colour. Received modes are looked up in a table indexed by wire mode.
 * Sent modes have their own list searched by talk mode, because several wire modes share one talk
 * mode and the first table cannot be read backwards.
 */
#include "chat/talk_mode.h"

#include "foundation/error.h"

namespace {
// Marks the wire modes whose talk mode depends on whether a registered channel was named.
constexpr int CHANNEL_DEPENDENT = -1;

// Indexed directly by wire mode, so the order of the entries is the mapping. The extra element
// makes CHATMESSAGE_BEYONDLAST itself a valid index, matching the inclusive range check in
// ChatMessageModeToTalkMode. The elements are int because CHANNEL_DEPENDENT is no talk mode.
constexpr int RECEIVED_TALK_MODES[CHATMESSAGE_BEYONDLAST + 1] = {
    TALK_NONE,                    // 0
    TALK_SAY,                     // 1
    TALK_WHISPER,                 // 2
    TALK_YELL,                    // 3
    TALK_PRIVATE_MESSAGE,         // 4
    TALK_PRIVATE_TO,              // 5
    CHANNEL_DEPENDENT,            // 6
    TALK_CHANNEL_CALL,            // 7
    TALK_CHANNEL_HIGHLIGHT,       // 8
    TALK_SAY,                     // 9
    TALK_FROM_NPC_FIRST,          // 10
    TALK_FROM_NPC,                // 11
    TALK_TO_NPC,                  // 12
    TALK_GAMEMASTER_BROADCAST,    // 13
    TALK_GAMEMASTER_CHANNELCALL,  // 14
    TALK_GAMEMASTER_MESSAGE,      // 15
    TALK_PRIVATE_TO,              // 16
    TALK_HINT_MESSAGE,            // 17
    TALK_ADMIN_MESSAGE,           // 18
    TALK_EVENT_MESSAGE,           // 19
    TALK_ADMIN_MESSAGE,           // 20
    TALK_STATUS_ONLY,             // 21
    TALK_INFO_MESSAGE,            // 22
    TALK_STATUS_MESSAGE,          // 23
    TALK_STATUS_MESSAGE,          // 24
    TALK_STATUS_MESSAGE,          // 25
    TALK_STATUS_MESSAGE,          // 26
    TALK_STATUS_MESSAGE,          // 27
    TALK_STATUS_MESSAGE,          // 28
    TALK_STATUS_MESSAGE,          // 29
    TALK_STATUS_MESSAGE,          // 30
    TALK_INFO_MESSAGE,            // 31
    TALK_INFO_MESSAGE,            // 32
    CHANNEL_DEPENDENT,            // 33
    CHANNEL_DEPENDENT,            // 34
    CHANNEL_DEPENDENT,            // 35
    TALK_ANIMAL_LOW,              // 36
    TALK_ANIMAL_LOUD,             // 37
    TALK_EVENT_MESSAGE,           // 38
    TALK_INFO_MESSAGE,            // 39
    TALK_HINT_MESSAGE,            // 40
    TALK_EVENT_MESSAGE,           // 41
    TALK_NONE,                    // 42
    TALK_STATUS_MESSAGE,          // 43
    TALK_NONE,                    // 44
};

struct TSentMode {
    int TalkMode;
    int ChatMessageMode;
};
// Channel messages are not here: their wire mode depends on the channel.
constexpr TSentMode SENT_MODES[] = {
    {TALK_SAY, 1},
    {TALK_WHISPER, 2},
    {TALK_YELL, 3},
    {TALK_TO_NPC, CHATMESSAGE_NPC_TO},
    {TALK_GAMEMASTER_BROADCAST, 13},
    {TALK_PRIVATE_MESSAGE, CHATMESSAGE_PRIVATE_TO},
    {TALK_GAMEMASTER_MESSAGE, CHATMESSAGE_GAMEMASTER_PRIVATE_TO},
    {TALK_CHANNEL_CALL, 7},
    {TALK_GAMEMASTER_CHANNELCALL, 14},
};
constexpr int FIRST_WIRE_33_CHANNEL = 10000;
constexpr int LAST_WIRE_33_CHANNEL = 19999;
constexpr int CHANNEL_MESSAGE_WIRE_33 = 33;
constexpr int CHANNEL_MESSAGE_WIRE_35 = 35;

constexpr TColor YELLOW(240, 240, 0);
constexpr TColor LIGHT_BLUE(160, 160, 255);
constexpr TColor CYAN(96, 248, 248);
constexpr TColor NEAR_WHITE(240, 240, 240);
constexpr TColor RED(248, 96, 96);
constexpr TColor ORANGE(240, 180, 0);
constexpr TColor ORANGE_RED(255, 102, 0);
constexpr TColor GREEN(0, 240, 0);

// Indexed by talk mode, so a mode inserted into the enumeration needs its colour at the same place
// here. A list that is too short still compiles and leaves default colours at the end.
constexpr TColor TALK_MODE_COLOURS[TALK_MODE_BEYONDLAST] = {
    TColor(),   YELLOW,     YELLOW, YELLOW,     LIGHT_BLUE, CYAN,       CYAN,       CYAN, YELLOW,
    NEAR_WHITE, RED,        RED,    RED,        ORANGE,     ORANGE_RED, ORANGE_RED, RED,  NEAR_WHITE,
    NEAR_WHITE, NEAR_WHITE, GREEN,  NEAR_WHITE, LIGHT_BLUE, RED,        RED,
};
}  // namespace

ETalkMode ChatMessageModeToTalkMode(int ChatMessageMode, bool InChannel) {
    if (!In(ChatMessageMode, 0, CHATMESSAGE_BEYONDLAST)) return TALK_NONE;
    const int TalkMode = RECEIVED_TALK_MODES[ChatMessageMode];
    // Wire mode 33 becomes TALK_CHANNEL_MESSAGE with a registered channel and TALK_INFO_MESSAGE
    // without one, which AddTalk then treats as a server message.
    if (TalkMode == CHANNEL_DEPENDENT) return InChannel ? TALK_CHANNEL_MESSAGE : TALK_INFO_MESSAGE;
    return static_cast<ETalkMode>(TalkMode);
}

int TalkModeToChatMessageMode(int TalkMode, int ChannelID) {
    // Decided before the list is searched: channel 12000 gives 33, while channel 7 or -1 gives 35.
    if (TalkMode == TALK_CHANNEL_MESSAGE)
        return In(ChannelID, FIRST_WIRE_33_CHANNEL, LAST_WIRE_33_CHANNEL) ? CHANNEL_MESSAGE_WIRE_33
                                                                          : CHANNEL_MESSAGE_WIRE_35;
    for (const TSentMode& Sent : SENT_MODES)
        if (Sent.TalkMode == TalkMode) return Sent.ChatMessageMode;
    // Modes that are only received, such as TALK_STATUS_MESSAGE, end here, so callers must expect
    // CHATMESSAGE_NONE.
    return CHATMESSAGE_NONE;
}

TColor GetTalkModeColour(int TalkMode) try {
    CHECK_AS(TalkMode != TALK_NONE, "none is talking");
    // Needed besides the range check below, which includes its upper bound: TALK_MODE_BEYONDLAST
    // would pass that one and read one element past the colour table.
    CHECK_AS(TalkMode != TALK_MODE_BEYONDLAST, "something wrong is talking");
    CHECK_AS(In(TalkMode, 0, TALK_MODE_BEYONDLAST), "something unknown is talking", TalkMode);
    return TALK_MODE_COLOURS[TalkMode];
}
PASS_ON(TalkMode)
