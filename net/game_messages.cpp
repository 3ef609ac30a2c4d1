/*
 * Writes two client messages, each as BeginPacket, its fields and SendPacket. The order of the Put
 * calls is the layout on the wire, so reordering them changes what the server reads.
 */
#include "net/game_messages.h"

#include "foundation/error.h"
#include "net/frame.h"

void SendSetTactics(int AttackMode, int ChaseMode, int SecureMode, int PvPMode) try {
    BeginPacket(CSETTACTICS);
    PutByte(AttackMode);
    PutByte(ChaseMode);
    PutByte(SecureMode);
    PutByte(PvPMode);
    SendPacket(true);
}
PASS_ON(AttackMode, ChaseMode)

void SendErrorReport(const std::string& Title, const std::string& Date, const std::string& Text,
                     const std::string& Comment) try {
    BeginPacket(CERRORFILEENTRY);
    PutString(Title.c_str());
    PutString(Date.c_str());
    PutString(Text.c_str());
    PutString(Comment.c_str());
    SendPacket(true);
}
PASS_ON()
