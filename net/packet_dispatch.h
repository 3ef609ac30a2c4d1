// The control layer's side of the connection: what happens when it stands, when data arrives and when it
// closes, the table of the login server's messages, and the record of the last received types for reports.
#pragma once
#include <iosfwd>

#include "net/message_types.h"

using TMessageHandler = void (*)();

struct TMessageHandlerEntry {
    int Type;
    TMessageHandler Handler;
    TMessageHandler After = nullptr;  // the dispatcher's step after the handler
};

// The messages a login server may send, by type.
extern const TMessageHandlerEntry LOGIN_HANDLERS[];
extern const int LOGIN_HANDLER_COUNT;

constexpr int LAST_PACKET_TYPES = 10;

void HandleConnected();
// Reads one message after the other from the complete frames and hands each to its handler by the phase.
void EventPacketReceived();
void HandleConnectionClosed();

// Writes the type into the ring of the last ten received types.
void RecordPacketType(int Type);
// Empties the ring.
void ClearPacketTypes();
// The name of a game-phase server message type; "unknown packet type during game" for a type without one.
const char* GetPacketTypeName(int Type);
// The control layer's section of an error report: the system's lines, then the last received types, newest
// first, when any was recorded.
void OutputControlErrorInformations(std::ostream& Out);

// One game step from inside the receive loop, so that the screen keeps being drawn while a file transfer fills
// it: unless Force is set, at most one every 50 ms.
void RunTransferPass(bool Force);
