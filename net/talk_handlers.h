// The chat messages of the server: statements of players, NPCs and creatures, the server's own texts, and the
// chat channels (their list, opening, closing and events).
#pragma once
#include <string>

#include "appstate/message_queue.h"

void ReceiveTalk();
void ReceiveChannels();
void ReceiveOpenChannel();
void ReceivePrivateChannel();
void ReceiveUnnamedMessage174();
void ReceiveOpenOwnChannel();
void ReceiveCloseChannel();
void ReceiveMessage();
void ReceiveChannelEvent();

// The player named in an invitation or exclusion notice, or an empty text.
std::string ExtractChannelNoticeName(const std::string& Text);
// Internal messages 71 and 72, which open the market windows.
bool IsMarketDialogMessage(const CMessageQueue::TMessageData& Message);
