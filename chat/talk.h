// The chat state: the registry of text buffers, the two standard buffers (default and server messages), the
// routing of received talk to its buffers, the echo of the player's own talk, and the start and end of it all.
#pragma once
#include <cstdint>

#include "appstate/message_records.h"
#include "foundation/container.h"

class CTextBuffer;

constexpr int CONSOLE_FILTER_NAME_LENGTH = 30;  // 29 characters and the terminator

// One registered buffer, or one entry of the ignore, white and VIP lists.
struct TConsoleFilter {
    TConsoleFilter(int Mode, const char* Name, int ChannelID, CTextBuffer* TextBuffer, bool Permanent);
    ~TConsoleFilter();
    TConsoleFilter(const TConsoleFilter&) = delete;
    TConsoleFilter& operator=(const TConsoleFilter&) = delete;

    bool hasName() const { return Name[0] != 0; }
    // Name may be null.
    bool matches(int Mode, const char* Name, int ChannelID) const;

    CTextBuffer* TextBuffer = nullptr;  // owned
    char Name[CONSOLE_FILTER_NAME_LENGTH] = {};
    int Mode = 0;        // 0: any
    int ChannelID = -1;  // -1: any
    bool Permanent = false;
};
using TConsoleFilterList = TDynamicArray<TConsoleFilter*>;

int FindFilter(int Mode, const char* Name, int ChannelID, TConsoleFilterList& List);
void AddFilter(int Mode, const char* Name, int ChannelID, CTextBuffer* TextBuffer, TConsoleFilterList& List,
               bool Permanent);
// Deletes the filter in the slot and empties it.
void RemoveFilter(int Index, TConsoleFilterList& List);

extern TConsoleFilterList ConsoleFilterList;

// Set whenever a buffer receives or loses lines; the console clears it when it has redrawn.
extern bool TextBuffersChanged;
// Set when the look of the console's lines changed (time stamps, levels); the console lays every buffer out again
// at its next drawing and clears it.
extern bool ConsoleNeedsRelayout;
// Every buffer, the registered and the two standard ones, is laid out again when next shown.
void InvalidateTextBufferLayouts();

extern const char* const HELP_CHANNEL_WELCOME_TEXT;
extern const char* const ADVERTISING_CHANNEL_WELCOME_TEXT;

// Null when a registered buffer already matches.
CTextBuffer* CreateTextBuffer(int ReceiveTalkMode, int SendTalkMode, const char* Addressee, int Channel);
CTextBuffer* FindTextBuffer(int Mode, const char* Name, int ChannelID);
// Leaves the two standard buffers alone.
void CloseTextBuffer(CTextBuffer* TextBuffer);
bool GetOwnPrivateChannel(int* ChannelID);
void ClearTextBuffer(CTextBuffer* TextBuffer);
void ClearStandardBuffers();
CTextBuffer* GetDefaultTextBuffer();
CTextBuffer* GetServerMessagesTextBuffer();

// Speaker may be null; ChannelID -1 for none; OthersFlag: a status message about another player.
void AddTalk(std::uint32_t StatementID, const char* Text, int TalkMode, const char* Speaker, int SpeakerLevel,
             int ChannelID, bool OthersFlag);
// Speaker may be null: a line without speaker.
void AddTalkToTextBuffer(CTextBuffer* TargetBuffer, std::uint32_t StatementID, const char* Text, int TalkMode,
                         const char* Speaker, int SpeakerLevel);
void AddOwnTalk(const char* Speaker, int SpeakerLevel, const char* Text, int SendTalkMode, const char* Addressee,
                int ChannelID);

// With the game screen: the ignore switches to their defaults, ResetTalk, new standard buffers.
void InitTalk();
// Clears the bubbles, the status line and the standard buffers.
void ResetTalk();
// At shut-down: clears the white, VIP and ignore lists and deletes the standard buffers.
void ExitTalk();
