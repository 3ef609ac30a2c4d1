#include "net/talk_handlers.h"

#include "chat/speech_bubble.h"
#include "chat/talk_mode.h"
#include "foundation/error.h"
#include "net/frame.h"

namespace {
constexpr int SPEAKER_LENGTH = 30;
constexpr int TALK_TEXT_LENGTH = 4096;

bool IsReceivableChatMessageMode(int ChatMessageMode) {
    return ChatMessageMode >= CHATMESSAGE_NONE && ChatMessageMode < CHATMESSAGE_BEYONDLAST &&
           ChatMessageMode != CHATMESSAGE_PRIVATE_TO && ChatMessageMode != CHATMESSAGE_NPC_TO &&
           ChatMessageMode != CHATMESSAGE_GAMEMASTER_PRIVATE_TO && ChatMessageMode != CHATMESSAGE_TUTORIAL_HINT;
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

bool ShowsSpeechBubble(int TalkMode) {
    return TalkMode == TALK_SAY || TalkMode == TALK_WHISPER || TalkMode == TALK_YELL || TalkMode == TALK_ANIMAL_LOW ||
           TalkMode == TALK_ANIMAL_LOUD;
}
}  // namespace

// 170: u32 statement id, string(30) speaker, u16 speaker level, u8 mode; a position for the modes 1, 2, 3, 9, 10,
// 36 and 37, or a u16 channel id for the modes 7, 8 and 14; string(4096) text
void ReceiveTalk() {
    int ChatMessageMode = 0;
    try {
        GetDWord();  // the statement id
        char Speaker[SPEAKER_LENGTH];
        GetString(Speaker, SPEAKER_LENGTH);
        GetWord();  // the speaker's level
        ChatMessageMode = GetByte();
        CHECK_AS(IsReceivableChatMessageMode(ChatMessageMode),
                 "(ChatMessageMode >= CHATMESSAGE_NONE) && (ChatMessageMode < CHATMESSAGE_BEYONDLAST) && "
                 "(ChatMessageMode != CHATMESSAGE_PRIVATE_TO) && (ChatMessageMode != CHATMESSAGE_NPC_TO) && "
                 "(ChatMessageMode != CHATMESSAGE_GAMEMASTER_PRIVATE_TO) && "
                 "(ChatMessageMode != CHATMESSAGE_TUTORIAL_HINT)",
                 ChatMessageMode);
        int x = 0, y = 0, z = 0;
        if (ComesWithPosition(ChatMessageMode)) {
            x = GetWord();
            y = GetWord();
            z = GetByte();
        } else if (ComesWithChannel(ChatMessageMode)) {
            GetWord();  // the channel id
        }
        char Text[TALK_TEXT_LENGTH];
        GetString(Text, TALK_TEXT_LENGTH);

        const ETalkMode TalkMode = ChatMessageModeToTalkMode(ChatMessageMode, false);
        // Statements for the console and the NPC's conversation are read and let go.
        if (ComesWithPosition(ChatMessageMode) && ShowsSpeechBubble(TalkMode))
            SetTalkbox(TalkMode, Speaker, x, y, z, Text);
    }
    PASS_ON(ChatMessageMode)
}
