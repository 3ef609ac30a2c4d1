// The talk modes of the chat model, the message modes on the wire, the tables between them and the mode colours.
#pragma once
#include "foundation/color.h"

enum ETalkMode : int {
    TALK_NONE = 0,
    TALK_SAY = 1,
    TALK_WHISPER = 2,
    TALK_YELL = 3,
    TALK_TO_NPC = 4,
    TALK_FROM_NPC_FIRST = 5,
    TALK_FROM_NPC = 6,
    TALK_PRIVATE_MESSAGE = 7,
    TALK_CHANNEL_CALL = 8,
    TALK_CHANNEL_MESSAGE = 9,
    TALK_GAMEMASTER_BROADCAST = 10,
    TALK_GAMEMASTER_CHANNELCALL = 11,
    TALK_GAMEMASTER_MESSAGE = 12,
    TALK_CHANNEL_HIGHLIGHT = 13,
    TALK_ANIMAL_LOW = 14,
    TALK_ANIMAL_LOUD = 15,
    TALK_ADMIN_MESSAGE = 16,
    TALK_EVENT_MESSAGE = 17,
    TALK_HINT_MESSAGE = 18,
    TALK_STATUS_MESSAGE = 19,
    TALK_INFO_MESSAGE = 20,
    TALK_STATUS_ONLY = 21,
    TALK_PRIVATE_TO = 22,
    TALK_RESERVED_23 = 23,
    TALK_RESERVED_24 = 24,
    TALK_MODE_BEYONDLAST = 25,
};

// The mode byte of chat messages on the wire; the other values are known by number only.
enum EChatMessageMode : int {
    CHATMESSAGE_NONE = 0,
    CHATMESSAGE_PRIVATE_TO = 5,
    CHATMESSAGE_NPC_TO = 12,
    CHATMESSAGE_GAMEMASTER_PRIVATE_TO = 16,
    CHATMESSAGE_TUTORIAL_HINT = 40,
    CHATMESSAGE_BEYONDLAST = 44,
};

// InChannel: the message named a channel whose text buffer is registered. A mode outside 0 .. 44 gives TALK_NONE.
ETalkMode ChatMessageModeToTalkMode(int ChatMessageMode, bool InChannel);
// The wire mode a talk mode is sent with, CHATMESSAGE_NONE for a mode that cannot be sent.
int TalkModeToChatMessageMode(int TalkMode, int ChannelID);
TColor GetTalkModeColour(int TalkMode);
