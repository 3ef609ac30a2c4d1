// The control layer's side of the connection: what happens when it stands, when data arrives and when it
// closes, and the table of the login server's messages.
#pragma once
#include "net/message_types.h"

using TMessageHandler = void (*)();

struct TMessageHandlerEntry {
    int Type;
    TMessageHandler Handler;
};

// The messages a login server may send, by type.
extern const TMessageHandlerEntry LOGIN_HANDLERS[];
extern const int LOGIN_HANDLER_COUNT;

void HandleConnected();
// Reads one message after the other from the complete frames and hands each to its handler.
void EventPacketReceived();
void HandleConnectionClosed();
