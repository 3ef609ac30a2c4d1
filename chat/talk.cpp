/*
 * Sorts chat lines into text buffers and keeps the registry of those buffers. Received talk enters
 * through AddTalk, which asks the filters in ConsoleFilterList for a target and hands the line to
 * AddTalkToTextBuffer; the player's own talk gets there through AddOwnTalk. Each filter owns its
 * buffer, while the default and server messages buffers are held apart from the registry. InitTalk
 * must run before talk is added, because a line bound for either standard buffer fails a check
 * while that buffer does not exist.
 */
#include "chat/talk.h"

#include <memory>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/ignore_list.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "foundation/error.h"
#include "foundation/text.h"

bool TextBuffersChanged = false;
bool ConsoleNeedsRelayout = false;
TConsoleFilterList ConsoleFilterList(0, 4, 5, nullptr);

namespace {
// The console closes the buffers of its tabs; whatever is still registered when the program ends goes with it.
struct TRegisteredBuffersAtExit {
    // Runs before ConsoleFilterList is destroyed, because objects of one source file go in reverse
    // order of construction and this one is defined after the list.
    ~TRegisteredBuffersAtExit() {
        for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i)
            if (ConsoleFilterList.at(i) != nullptr) RemoveFilter(i, ConsoleFilterList);
    }
} RegisteredBuffersAtExit;
}  // namespace

const char* const HELP_CHANNEL_WELCOME_TEXT =
    "Welcome to the help channel.\nIn this channel you can ask questions about Olvek. Experienced players will gladly "
    "help you to the best of their knowledge. If their answer was helpful, reward them with a \"Thank You!\" which "
    "you can select by right-clicking on their statement.\nFor detailed information about quests and other game "
    "content, please take a look at our supported fansites in the community section of the official Olvek website.";
const char* const ADVERTISING_CHANNEL_WELCOME_TEXT =
    "Here you can advertise all kinds of things. Among others, you can trade Olvek items, advertise ingame events, "
    "seek characters for a quest or a hunting group, find members for your guild or look for somebody to help you "
    "with something.\nIt goes without saying that all advertisements must conform to the Olvek Rules. Keep in mind "
    "that it is illegal to advertise trades including real money or Olvek characters.";

namespace {
std::unique_ptr<CTextBuffer> DefaultTextBuffer;
std::unique_ptr<CTextBuffer> ServerMessagesTextBuffer;

// The gap from 10000 to 19999 is deliberate in effect: channel 9999 counts as private, channel
// 12000 does not and gets a plain channel buffer.
bool IsPrivateChatChannel(int Channel) { return In(Channel, 10, 9999) || In(Channel, 20000, 65533); }

bool IsServerChannel(int Channel) { return In(Channel, 2, 65533); }

// The talk modes the server messages buffer takes, by the options that switch them.
bool ServerMessageWanted(int TalkMode, bool OthersFlag) {
    switch (TalkMode) {
        case TALK_GAMEMASTER_BROADCAST:
        case TALK_GAMEMASTER_MESSAGE:
        case TALK_ADMIN_MESSAGE:
            return true;
        case TALK_EVENT_MESSAGE:
        case TALK_HINT_MESSAGE:
            return Preferences.EventMessages;
        case TALK_STATUS_MESSAGE:
            return Preferences.StatusMessages && (!OthersFlag || Preferences.StatusMsgOfOthers);
        case TALK_INFO_MESSAGE:
            return Preferences.InfoMessages;
        // TALK_STATUS_ONLY ends up here: IsServerMessage claims it, this refuses it, and so
        // AddTalk drops it from the console.
        default:
            return false;
    }
}

bool IsServerMessage(int TalkMode) {
    return TalkMode == TALK_GAMEMASTER_BROADCAST || TalkMode == TALK_GAMEMASTER_MESSAGE ||
           In(TalkMode, TALK_ADMIN_MESSAGE, TALK_STATUS_ONLY);
}

bool HasNpcChannel() {
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i) {
        const TConsoleFilter* Filter = ConsoleFilterList.at(i);
        if (Filter != nullptr && Filter->TextBuffer->getChannelID() == NPC_CHANNEL_ID) return true;
    }
    return false;
}

// AddTalk calls this before it looks for a target, so that the line which opens the channel can
// already find the new buffer.
void EnsureNpcChannel() try {
    if (HasNpcChannel()) return;
    CTextBuffer* Buffer = CreateTextBuffer(TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID);
    // The message carries a bare pointer; the filter in the registry remains the owner.
    PostControlMessageFront(SHOW_NPC_CHANNEL, Buffer, 0);
} catch (const TMyException& Cause) {
    throw TMyException(__FILE__, __LINE__, "failed to check whether NPC channel exists and if necessary create it", "",
                       0, "", 0, Cause);
}
}  // namespace

TConsoleFilter::TConsoleFilter(int Mode, const char* Name, int ChannelID, CTextBuffer* TextBuffer, bool Permanent)
    : TextBuffer(TextBuffer), Mode(Mode), ChannelID(ChannelID), Permanent(Permanent) {
    if (Name != nullptr) CopyBounded(this->Name, Name, sizeof(this->Name));
}

// Entries of the name lists may carry a null buffer, which delete accepts.
TConsoleFilter::~TConsoleFilter() { delete TextBuffer; }

// Only the filter's side has wildcards (mode 0, channel -1, empty name); the same values in the
// arguments are compared literally. A filter for private messages named "Anna" with channel -1
// takes a private message from "anna" on any channel, but none from "Bert".
bool TConsoleFilter::matches(int Mode, const char* Name, int ChannelID) const {
    if (Mode == TALK_GAMEMASTER_BROADCAST || Mode == TALK_GAMEMASTER_CHANNELCALL || Mode == TALK_GAMEMASTER_MESSAGE)
        return false;
    // The NPC buffer is registered under TALK_FROM_NPC alone; this exception lets the player's
    // answers to NPCs land in it as well.
    if (Mode == TALK_TO_NPC && this->Mode == TALK_FROM_NPC && ChannelID == NPC_CHANNEL_ID &&
        this->ChannelID == NPC_CHANNEL_ID)
        return true;
    if (this->Mode != Mode && this->Mode != 0) return false;
    if (ChannelID != this->ChannelID && this->ChannelID != -1) return false;
    // A named filter needs a speaker to compare, so lines without one pass it by.
    if (hasName() && Name == nullptr) return false;
    if (!hasName()) return true;
    return CompareNoCase(this->Name, Name, -1) == 0;
}

int FindFilter(int Mode, const char* Name, int ChannelID, TConsoleFilterList& List) {
    for (int i = List.low(); i <= List.high(); ++i)
        if (List.at(i) != nullptr && List.at(i)->matches(Mode, Name, ChannelID)) return i;
    return -1;
}

// Reuses the first empty slot. When none is free, Slot ends one past high() and the write counts
// on the array to make room. The new filter takes ownership of TextBuffer.
void AddFilter(int Mode, const char* Name, int ChannelID, CTextBuffer* TextBuffer, TConsoleFilterList& List,
               bool Permanent) {
    int Slot = List.low();
    while (Slot <= List.high() && List.at(Slot) != nullptr) ++Slot;
    List.at(Slot) = new TConsoleFilter(Mode, Name, ChannelID, TextBuffer, Permanent);
}

// The slot stays as null and the other indices do not move, which is why the loops over a list
// test each entry.
void RemoveFilter(int Index, TConsoleFilterList& List) {
    delete List.at(Index);
    List.at(Index) = nullptr;
}

CTextBuffer* CreateTextBuffer(int ReceiveTalkMode, int SendTalkMode, const char* Addressee, int Channel) try {
    // An existing match is an ordinary outcome and yields null; a combination of modes, addressee
    // and channel that fits no buffer class is an error and reaches the THROW_ERROR below.
    if (FindFilter(ReceiveTalkMode, Addressee, Channel, ConsoleFilterList) != -1) return nullptr;
    std::unique_ptr<CTextBuffer> Buffer;
    if (Addressee != nullptr) {
        // A buffer for one person has no channel and uses one mode both ways. Anything else leaves
        // Buffer null.
        if (Channel == -1 && ReceiveTalkMode == SendTalkMode)
            Buffer = std::make_unique<CTextBufferAddressee>(ReceiveTalkMode, Addressee);
    } else if (Channel == -1) {
        if (ReceiveTalkMode == SendTalkMode) Buffer = std::make_unique<CTextBuffer>(ReceiveTalkMode);
    } else if (ReceiveTalkMode == SendTalkMode) {
        if (IsPrivateChatChannel(Channel))
            Buffer = std::make_unique<CTextBufferPrivateChatChannel>(ReceiveTalkMode, Channel);
        else
            Buffer = std::make_unique<CTextBufferChannel>(ReceiveTalkMode, Channel);
    } else if (Channel == NPC_CHANNEL_ID && ReceiveTalkMode == TALK_FROM_NPC && SendTalkMode == TALK_TO_NPC) {
        Buffer = std::make_unique<CTextBufferNPCsChannel>();
    }
    if (Buffer == nullptr) THROW_ERROR("can't create text buffer", "");
    CTextBuffer* Created = Buffer.get();
    // From here on the filter owns the buffer; Created is only a view of it and dies with
    // RemoveFilter.
    AddFilter(ReceiveTalkMode, Addressee, Channel, Buffer.release(), ConsoleFilterList, false);
    const char* Welcome = Channel == 7                   ? HELP_CHANNEL_WELCOME_TEXT
                          : Channel == 5 || Channel == 6 ? ADVERTISING_CHANNEL_WELCOME_TEXT
                                                         : nullptr;
    if (Welcome != nullptr) {
        // Written straight into the new buffer. Through AddTalk a hint would count as a server
        // message, depend on Preferences.EventMessages and miss this channel.
        AddTalkToTextBuffer(Created, 0, Welcome, TALK_HINT_MESSAGE, nullptr, 0);
        Created->setHighlightFlag();
    }
    return Created;
}
PASS_ON(ReceiveTalkMode, Channel)

CTextBuffer* FindTextBuffer(int Mode, const char* Name, int ChannelID) {
    const int Index = FindFilter(Mode, Name, ChannelID, ConsoleFilterList);
    return Index == -1 ? nullptr : ConsoleFilterList.at(Index)->TextBuffer;
}

void CloseTextBuffer(CTextBuffer* TextBuffer) {
    // The standard buffers belong to their unique_ptrs, so deleting one here would free it twice.
    if (TextBuffer == nullptr || TextBuffer->isDefault() || TextBuffer->isServerMessages()) return;
    int Filter = -1;
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high() && Filter == -1; ++i)
        if (ConsoleFilterList.at(i) != nullptr && ConsoleFilterList.at(i)->TextBuffer == TextBuffer) Filter = i;
    // A buffer that is no longer registered, for example one closed before, fails here. After a
    // successful close the caller's pointer is dangling, since the filter deletes the buffer.
    CHECK_AS(Filter != -1, "Filter!=-1");
    RemoveFilter(Filter, ConsoleFilterList);
}

// Reports the first match in slot order. ChannelID may be null when only the answer matters, and
// it is left untouched when the answer is false.
bool GetOwnPrivateChannel(int* ChannelID) {
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i) {
        const TConsoleFilter* Filter = ConsoleFilterList.at(i);
        if (Filter == nullptr || !Filter->TextBuffer->isOwnChannel() || !Filter->TextBuffer->hasPrivateChannelID())
            continue;
        if (ChannelID != nullptr) *ChannelID = Filter->TextBuffer->getChannelID();
        return true;
    }
    return false;
}

void ClearTextBuffer(CTextBuffer* TextBuffer) {
    CHECK_AS(TextBuffer != nullptr, "TextBuffer!=NULL");
    TextBuffer->clear();
    TextBuffersChanged = true;
}

void ClearStandardBuffers() {
    // Either buffer may be missing: InitTalk calls ResetTalk before it creates them the first
    // time.
    if (DefaultTextBuffer != nullptr) ClearTextBuffer(DefaultTextBuffer.get());
    if (ServerMessagesTextBuffer != nullptr) ClearTextBuffer(ServerMessagesTextBuffer.get());
}

CTextBuffer* GetDefaultTextBuffer() { return DefaultTextBuffer.get(); }
CTextBuffer* GetServerMessagesTextBuffer() { return ServerMessagesTextBuffer.get(); }

void AddTalk(std::uint32_t StatementID, const char* Text, int TalkMode, const char* Speaker, int SpeakerLevel,
             int ChannelID, bool OthersFlag) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    if (IsServerMessage(TalkMode)) {
        if (!ServerMessageWanted(TalkMode, OthersFlag)) return;
        AddTalkToTextBuffer(ServerMessagesTextBuffer.get(), StatementID, Text, TalkMode, Speaker, SpeakerLevel);
        // The server messages buffer has its line by now; registered buffers with
        // ShowServerMessages set receive a copy of their own.
        for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i) {
            const TConsoleFilter* Filter = ConsoleFilterList.at(i);
            if (Filter != nullptr && Filter->TextBuffer->ShowServerMessages)
                AddTalkToTextBuffer(Filter->TextBuffer, StatementID, Text, TalkMode, Speaker, SpeakerLevel);
        }
        return;
    }
    const bool ChannelTalk = TalkMode == TALK_CHANNEL_CALL || TalkMode == TALK_CHANNEL_MESSAGE ||
                             TalkMode == TALK_GAMEMASTER_CHANNELCALL || TalkMode == TALK_CHANNEL_HIGHLIGHT;
    // Channel talk starts without a target, so a call in a channel that has no buffer is dropped.
    // Other talk falls back to the default buffer.
    CTextBuffer* Target = nullptr;
    if (!ChannelTalk) {
        Target = DefaultTextBuffer.get();
        CHECK_AS(Target != nullptr, "TargetBuffer != NULL");
    }
    // Channel messages are stored as lines without speaker, and the null also keeps named filters
    // from matching them.
    if (TalkMode == TALK_CHANNEL_MESSAGE) Speaker = nullptr;
    // A TALK_FROM_NPC_FIRST line opens the channel, but a filter for TALK_FROM_NPC does not match
    // its mode, so it can still go to the default buffer.
    if (TalkMode == TALK_FROM_NPC_FIRST || TalkMode == TALK_FROM_NPC) EnsureNpcChannel();
    // Channel buffers are looked up under TALK_CHANNEL_CALL whatever the kind of channel talk.
    // matches would refuse TALK_GAMEMASTER_CHANNELCALL outright. The line itself keeps its real
    // TalkMode.
    const int MatchMode = ChannelTalk ? static_cast<int>(TALK_CHANNEL_CALL) : TalkMode;
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i) {
        const TConsoleFilter* Filter = ConsoleFilterList.at(i);
        // The loop does not stop at a match, so the last matching slot wins, unlike FindFilter,
        // which returns the first.
        if (Filter != nullptr && Filter->matches(MatchMode, Speaker, ChannelID)) Target = Filter->TextBuffer;
    }
    if (Target != nullptr) AddTalkToTextBuffer(Target, StatementID, Text, TalkMode, Speaker, SpeakerLevel);
}
PASS_ON(static_cast<int>(StatementID))

void AddTalkToTextBuffer(CTextBuffer* TargetBuffer, std::uint32_t StatementID, const char* Text, int TalkMode,
                         const char* Speaker, int SpeakerLevel) try {
    CHECK_AS(TargetBuffer != nullptr, "TargetBuffer!=NULL");
    if (Speaker == nullptr) {
        // Without a speaker the level is ignored and no marks are set.
        TargetBuffer->appendLine(std::make_unique<CTextLine>(StatementID, TalkMode, Text, 0).release());
    } else {
        auto Line = std::make_unique<CTextLine>(StatementID, TalkMode, Speaker, SpeakerLevel, Text);
        const int Channel = TargetBuffer->getChannelID();
        // Lines of speakers at level 0 are considered for marks in channel 7 only. A level 0 call
        // in channel 7 is marked, the same call in channel 5 is not, and at level 8 both are.
        if (Channel == 7 || SpeakerLevel > 0) {
            const bool Marked =
                (TargetBuffer->isDefault() && (TalkMode == TALK_SAY || TalkMode == TALK_WHISPER ||
                                               TalkMode == TALK_YELL || TalkMode == TALK_PRIVATE_MESSAGE)) ||
                (IsServerChannel(Channel) &&
                 (TalkMode == TALK_CHANNEL_CALL || TalkMode == TALK_GAMEMASTER_CHANNELCALL ||
                  TalkMode == TALK_CHANNEL_HIGHLIGHT)) ||
                (TargetBuffer->getAddressee() != nullptr && TalkMode == TALK_PRIVATE_MESSAGE);
            if (Marked) {
                // Mark 1 needs a statement ID; with ID 0 a qualifying line gets mark 0 alone.
                if (StatementID != 0) Line->setMark(1);
                Line->setMark(0);
            }
        }
        TargetBuffer->appendLine(Line.release());
    }
    TextBuffersChanged = true;
}
PASS_ON(StatementID, TalkMode)

void AddOwnTalk(const char* Speaker, int SpeakerLevel, const char* Text, int SendTalkMode, const char* Addressee,
                int ChannelID) {
    // As in AddTalk, a channel call without an open buffer is dropped and other talk falls back to
    // the default buffer.
    CTextBuffer* Target = SendTalkMode == TALK_CHANNEL_CALL ? nullptr : DefaultTextBuffer.get();
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i) {
        const TConsoleFilter* Filter = ConsoleFilterList.at(i);
        if (Filter != nullptr && Filter->matches(SendTalkMode, Addressee, ChannelID)) Target = Filter->TextBuffer;
    }
    // The echo is stored as TALK_PRIVATE_TO whatever mode it was sent in, and with statement ID 0.
    // That mode is in none of the marking conditions, so echoes stay unmarked.
    if (Target != nullptr) AddTalkToTextBuffer(Target, 0, Text, TALK_PRIVATE_TO, Speaker, SpeakerLevel);
}

void InitTalk() {
    SetIgnoreDefaults();
    // Must precede the creation below only in the sense that it empties buffers left from an
    // earlier game; pointers to them stay valid.
    ResetTalk();
    // The console's permanent tabs show these two: a game entry empties them but keeps them.
    if (DefaultTextBuffer == nullptr) DefaultTextBuffer = std::make_unique<CTextBuffer>(TALK_SAY);
    if (ServerMessagesTextBuffer == nullptr) ServerMessagesTextBuffer = std::make_unique<CTextBuffer>(TALK_SAY);
}

void ResetTalk() {
    ClearTalkboxes();
    SetStatusMessage(nullptr);
    ClearStandardBuffers();
}

// Registered buffers are not touched here; they go when the console closes them or at program end.
// Afterwards both standard getters return null until InitTalk runs again.
void ExitTalk() {
    ClearWhiteList();
    ClearVIPList();
    ClearIgnoreList();
    DefaultTextBuffer.reset();
    ServerMessagesTextBuffer.reset();
}

void InvalidateTextBufferLayouts() {
    for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i)
        if (ConsoleFilterList.at(i) != nullptr && ConsoleFilterList.at(i)->TextBuffer != nullptr)
            ConsoleFilterList.at(i)->TextBuffer->LayoutValid = false;
    // The standard buffers are not reached through the registry loop and may be null before
    // InitTalk or after ExitTalk.
    for (CTextBuffer* Buffer : {DefaultTextBuffer.get(), ServerMessagesTextBuffer.get()})
        if (Buffer != nullptr) Buffer->LayoutValid = false;
}
