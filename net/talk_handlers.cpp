#include "net/talk_handlers.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "appstate/report_time.h"
#include "chat/ignore_list.h"
#include "chat/market_state.h"
#include "chat/message_storage.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/frame.h"
#include "net/session_hooks.h"
#include "world/effects.h"
#include "world/map.h"

namespace {
constexpr int SPEAKER_LENGTH = 30;
constexpr int CHANNEL_NAME_LENGTH = 40;
constexpr int TALK_TEXT_LENGTH = 4096;
constexpr int IGNORE_INDICATOR_MILLISECONDS = 1000;

void CheckChatMessageMode(int ChatMessageMode) {
    CHECK_AS(ChatMessageMode >= CHATMESSAGE_NONE && ChatMessageMode < CHATMESSAGE_BEYONDLAST &&
                 ChatMessageMode != CHATMESSAGE_PRIVATE_TO && ChatMessageMode != CHATMESSAGE_NPC_TO &&
                 ChatMessageMode != CHATMESSAGE_GAMEMASTER_PRIVATE_TO && ChatMessageMode != CHATMESSAGE_TUTORIAL_HINT,
             "(ChatMessageMode >= CHATMESSAGE_NONE) && (ChatMessageMode < CHATMESSAGE_BEYONDLAST) && "
             "(ChatMessageMode != CHATMESSAGE_PRIVATE_TO) && (ChatMessageMode != CHATMESSAGE_NPC_TO) && "
             "(ChatMessageMode != CHATMESSAGE_GAMEMASTER_PRIVATE_TO) && "
             "(ChatMessageMode != CHATMESSAGE_TUTORIAL_HINT)",
             ChatMessageMode);
}

// The wire modes of statements made at a place on the map (say, whisper, yell, the NPC's first words, creature
// sounds), and those made in a channel.
bool ComesWithPosition(int ChatMessageMode) {
    switch (ChatMessageMode) {
        case 1:
        case 2:
        case 3:
        case 9:
        case 10:
        case 36:
        case 37:
            return true;
        default:
            return false;
    }
}
bool ComesWithChannel(int ChatMessageMode) {
    return ChatMessageMode == 7 || ChatMessageMode == 8 || ChatMessageMode == 14;
}

// -1 when no buffer is registered for the channel.
int RegisteredChannel(int ChannelID) {
    if (ChannelID != -1 && FindTextBuffer(TALK_CHANNEL_CALL, nullptr, ChannelID) == nullptr) return -1;
    return ChannelID;
}

// True when the statement is dropped; lights the console's indicator then.
bool Ignored(int TalkMode, const char* Speaker) {
    if (!IsIgnored(TalkMode, Speaker)) return false;
    IgnoreIndicatorDeadline = GetMilliseconds() + IGNORE_INDICATOR_MILLISECONDS;
    return true;
}

void ReceiveChannelRecord(int MessageType) {
    int ChannelID = -1;
    try {
        ChannelID = GetWord();
        char Name[CHANNEL_NAME_LENGTH];
        GetString(Name, CHANNEL_NAME_LENGTH);
        std::vector<std::string> Participants, Invitees;
        char Player[SPEAKER_LENGTH];
        for (int Count = GetWord(); Count > 0; --Count) {
            GetString(Player, SPEAKER_LENGTH);
            Participants.emplace_back(Player);
        }
        for (int Count = GetWord(); Count > 0; --Count) {
            GetString(Player, SPEAKER_LENGTH);
            Invitees.emplace_back(Player);
        }
        // The console knows its NPC tab by this id: a channel under it would stand in for that tab, which then
        // never opens.
        CHECK_AS(ChannelID != NPC_CHANNEL_ID, "ChannelID!=NPC_CHANNEL_ID", ChannelID);
        CTextBuffer* Buffer = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, ChannelID);
        if (Buffer == nullptr) Buffer = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, ChannelID);
        auto Info = std::make_unique<TChannelInfo>(ChannelID, Name, Buffer);
        Info->m_Participants = std::move(Participants);
        Info->m_Invitees = std::move(Invitees);
        PostControlMessage(MessageType, 0, Info.release());  // the message owns the record
    }
    PASS_ON(ChannelID)
}
}  // namespace

std::string ExtractChannelNoticeName(const std::string& Text) {
    const std::string Invites = " invites you to ";
    const std::string Excluded = "You have been excluded from the channel ";
    const std::string Channel = "'s Channel.";
    if (const auto At = Text.find(Invites); At != std::string::npos) return Text.substr(0, At);
    const auto Start = Text.find(Excluded);
    const auto End = Text.rfind(Channel);
    if (Start == std::string::npos || End == std::string::npos || End < Start + Excluded.size()) return {};
    return Text.substr(Start + Excluded.size(), End - Start - Excluded.size());
}

bool IsMarketDialogMessage(const CMessageQueue::TMessageData& Message) {
    return Message.Type == MARKET_OFFERS || Message.Type == MY_OFFERS;
}

// 170: u32 statement id, string(30) speaker, u16 speaker level, u8 mode; a position for the modes 1, 2, 3, 9, 10,
// 36 and 37, or a u16 channel id for the modes 7, 8 and 14; string(4096) text
void ReceiveTalk() {
    int ChatMessageMode = 0;
    try {
        const std::uint32_t StatementID = GetDWord();
        char Speaker[SPEAKER_LENGTH];
        GetString(Speaker, SPEAKER_LENGTH);
        const int Level = GetWord();
        ChatMessageMode = GetByte();
        CheckChatMessageMode(ChatMessageMode);
        int x = 0, y = 0, z = 0, ChannelID = -1;
        if (ComesWithPosition(ChatMessageMode)) {
            x = GetWord();
            y = GetWord();
            z = GetByte();
        } else if (ComesWithChannel(ChatMessageMode)) {
            ChannelID = GetWord();
        }
        char Text[TALK_TEXT_LENGTH];
        GetString(Text, TALK_TEXT_LENGTH);
        // The map view takes a bubble at x 0 for one of the server's own, placed about the middle of the screen
        // by its mode; a statement made at a place must name a field.
        if (ComesWithPosition(ChatMessageMode)) CHECK_AS(x > 0, "x>0", x);
        SanitizeReceivedLinks(Text);
        ChannelID = RegisteredChannel(ChannelID);

        const int TalkMode = ChatMessageModeToTalkMode(ChatMessageMode, ChannelID != -1);
        switch (TalkMode) {
            case TALK_SAY:
            case TALK_WHISPER:
            case TALK_YELL:
                if (Ignored(TalkMode, Speaker)) return;
                SetTalkbox(TalkMode, Speaker, x, y, z, Text);
                AddTalk(StatementID, Text, TalkMode, Speaker, Level, -1, false);
                break;
            case TALK_PRIVATE_MESSAGE:
            case TALK_GAMEMASTER_BROADCAST:
            case TALK_GAMEMASTER_MESSAGE:
                if (Ignored(TalkMode, Speaker)) return;
                SetTalkbox(TalkMode, Speaker, 0, 0, 0, Text);
                AddTalk(StatementID, Text, TalkMode, Speaker, Level, -1, false);
                break;
            case TALK_CHANNEL_CALL:
            case TALK_CHANNEL_MESSAGE:
            case TALK_GAMEMASTER_CHANNELCALL:
            case TALK_CHANNEL_HIGHLIGHT:
                if (Ignored(TalkMode, Speaker)) return;
                AddTalk(StatementID, Text, TalkMode, Speaker, Level, ChannelID, false);
                break;
            case TALK_ANIMAL_LOW:
            case TALK_ANIMAL_LOUD:
                if (Ignored(TalkMode, Speaker)) return;
                SetTalkbox(TalkMode, Speaker, x, y, z, Text);
                break;
            case TALK_FROM_NPC_FIRST:
                TMessageStorage::getInstance()->startBlock(Speaker, x, y, z, Text);
                break;
            case TALK_FROM_NPC:
                TMessageStorage::getInstance()->addTextToBlock(Speaker, Text);
                break;
            default:
                THROW_ERROR("unknown talk mode", "[bug0000649]", TalkMode);
        }
    }
    PASS_ON(ChatMessageMode)
}

// 171: u8 count; count times u16 channel id, string(30) name
void ReceiveChannels() try {
    const int Count = GetByte();
    auto IDs = std::make_unique<int[]>(Count + 1);
    std::unique_ptr<char[]> Names(Count > 0 ? new char[Count * SPEAKER_LENGTH]() : nullptr);
    IDs[0] = Count;
    for (int i = 0; i < Count; ++i) {
        IDs[i + 1] = GetWord();
        GetString(Names.get() + i * SPEAKER_LENGTH, SPEAKER_LENGTH);
    }
    PostControlMessage(NEW_CHANNEL, IDs.release(), Names.release());  // the message owns both
}
PASS_ON()

// 172: u16 channel id, string(40) name, u16 count and names of the participants, u16 count and names of the invitees
void ReceiveOpenChannel() { ReceiveChannelRecord(OPEN_CHANNEL); }

// 173: string, the player to talk with
void ReceivePrivateChannel() try {
    PostControlMessage(OPEN_PRIVATE_CONVERSATION, 0, GetNewString());  // the message owns the name
}
PASS_ON()

// 174: string, a text the player may edit
void ReceiveUnnamedMessage174() try {
    PostControlMessage(EDIT_GUILD_MESSAGE, GetNewString(), 255);  // the message owns the text
}
PASS_ON()

// 178: as 172, for the player's own channel
void ReceiveOpenOwnChannel() { ReceiveChannelRecord(OPEN_OWN_CHANNEL); }

// 179: u16 channel id
void ReceiveCloseChannel() {
    int ChannelID = -1;
    try {
        ChannelID = GetWord();
        CTextBuffer* Buffer = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, ChannelID);
        if (Buffer == nullptr) return;
        AddTalkToTextBuffer(Buffer, 0,
                            "The channel has been closed. You need to re-join the channel if you get invited.",
                            TALK_ADMIN_MESSAGE, nullptr, 0);
        Buffer->setOpen(false);
    }
    PASS_ON(ChannelID)
}

// 180: u8 mode; a u16 channel id for the modes 6, 33, 34, 35; a position, u32 value and u8 colour for the modes
// 23 to 29 and 43, with a second value and colour for 23, 24 and 27; string(4096) text
void ReceiveMessage() {
    int ChatMessageMode = 0;
    try {
        ChatMessageMode = GetByte();
        CheckChatMessageMode(ChatMessageMode);
        int ChannelID = -1, x = 0, y = 0, z = 0, Colour1 = 0, Colour2 = 0;
        std::uint32_t Value1 = 0, Value2 = 0;
        if (ChatMessageMode == 6 || In(ChatMessageMode, 33, 35)) {
            ChannelID = GetWord();
        } else if (In(ChatMessageMode, 23, 29) || ChatMessageMode == 43) {
            x = GetWord();
            y = GetWord();
            z = GetByte();
            Value1 = GetDWord();
            Colour1 = GetByte();
            if (ChatMessageMode == 23 || ChatMessageMode == 24 || ChatMessageMode == 27) {
                Value2 = GetDWord();
                Colour2 = GetByte();
            }
        }
        char Text[TALK_TEXT_LENGTH];
        GetString(Text, TALK_TEXT_LENGTH);
        SanitizeReceivedLinks(Text);

        if (Value1 != 0 || Value2 != 0) {
            AbsoluteToWindow(x, y, z);
            char Number[10];
            if (Value1 != 0) {
                FormatBounded(Number, sizeof(Number), "%d", static_cast<int>(Value1));
                AddAnimatedText(x, y, z, Colour1, Number);
            }
            if (Value2 != 0) {
                FormatBounded(Number, sizeof(Number), "%d", static_cast<int>(Value2));
                AddAnimatedText(x, y, z, Colour2, Number);
            }
        }
        ChannelID = RegisteredChannel(ChannelID);
        if (ChatMessageMode == 38) LastReportTime = 0;
        if (ChatMessageMode == 42) {
            MarketRequestPending = false;
            char* Copy = new char[std::strlen(Text) + 1];
            std::strcpy(Copy, Text);
            InsertControlMessage(IsMarketDialogMessage, MESSAGE_BOX, "Market Message", Copy);  // owns the copy
            if (MarketWindow != MARKET_WINDOW_NONE) {
                const int Window = MarketWindow;
                SetActionState(ACTIONSTATE_NONE);
                if (!HasControlMessage(IsMarketDialogMessage))
                    PostControlMessage(Window == MARKET_WINDOW_OFFERS ? MARKET_OFFERS : MY_OFFERS, 0, 0);
            }
        }
        if (ChatMessageMode == 6) {
            const std::string Name = ExtractChannelNoticeName(Text);
            if (!Name.empty() && IsIgnored(TALK_NONE, Name.c_str())) return;
        }
        const int TalkMode = ChatMessageModeToTalkMode(ChatMessageMode, ChannelID != -1);
        const bool Others = In(ChatMessageMode, 27, 29);
        if (TalkMode == TALK_EVENT_MESSAGE || TalkMode == TALK_INFO_MESSAGE) SetInfoTalkbox(TalkMode, Text);
        if (TalkMode == TALK_HINT_MESSAGE || TalkMode == TALK_STATUS_ONLY ||
            (TalkMode == TALK_STATUS_MESSAGE && ChatMessageMode == 30))
            SetStatusMessage(Text);
        if (TalkMode != TALK_NONE && TalkMode != TALK_STATUS_ONLY)
            AddTalk(0, Text, TalkMode, nullptr, 0, ChannelID, Others);
        if (TalkMode == TALK_EVENT_MESSAGE) {
            int PlayerX = 0, PlayerY = 0, PlayerZ = 0;
            GetMapCenter(PlayerX, PlayerY, PlayerZ);
            if (In(PlayerX, 31968, 32103) && In(PlayerY, 32252, 32300) && In(PlayerZ, 4, 9))
                PostControlMessage(SELECT_SERVER_MESSAGES_TAB, 0, 0);
        }
    }
    PASS_ON(ChatMessageMode)
}

// 243: u16 channel id, string(30) player, u8 event type
void ReceiveChannelEvent() {
    int ChannelID = -1;
    try {
        ChannelID = GetWord();
        char Player[SPEAKER_LENGTH];
        GetString(Player, SPEAKER_LENGTH);
        const int Type = GetByte();
        if (Type > 4) THROW_ERROR("unknown channel event type", "", Type);
        if (Type > 1) return;
        char Text[TALK_TEXT_LENGTH];
        FormatBounded(Text, sizeof(Text), Type == 0 ? "%s has entered the channel." : "%s has left the channel.",
                      Player);
        AddTalk(0, Text, TALK_CHANNEL_MESSAGE, nullptr, 0, ChannelID, false);
    }
    PASS_ON(ChannelID)
}
