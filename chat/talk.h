// The chat state's standard text buffers and the appending of one line to a buffer.
#pragma once
#include <cstdint>

class CTextBuffer;

// Set whenever a buffer receives a line; the console clears it when it has redrawn.
extern bool TextBuffersChanged;

// Creates the server-messages buffer with the game screen, replacing an earlier one.
void InitTalk();
// Deletes it again; the buffer is null until the next InitTalk.
void ExitTalk();
CTextBuffer* GetServerMessagesTextBuffer();

// Speaker may be null: a line without speaker, stamped with the current time.
void AddTalkToTextBuffer(CTextBuffer* TargetBuffer, std::uint32_t StatementID, const char* Text, int TalkMode,
                         const char* Speaker, int SpeakerLevel);
