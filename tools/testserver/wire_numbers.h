// Numbers of the wire that several of the server's files send or read: the modes of talk and of a message, the mark
// of no party or skull, the size of a session's key, the place of an item on no field, the body's slots, and the
// demo's characters as talk shows them; and the information message, which several of them send.
#pragma once
#include <string>

#include "net/message_types.h"
#include "tools/testserver/server_connection.h"

inline constexpr int SAY = 1, WHISPER = 2, YELL = 3, CHANNEL = 7;
inline constexpr int INFO_DESCRIPTION = 22;  // the mode of a look's answer, and of an information in the server log
inline constexpr int NO_MARK = 255;
inline constexpr int KEY_SIZE = 16;
inline constexpr int NOT_ON_MAP = 0xFFFF;  // x of an item's place in a container or on the body
inline constexpr int BODY_SLOTS = 12;
inline constexpr int NPC = 2;         // a creature's kind
inline constexpr int NPC_FIRST = 10;  // the mode of what an NPC says to the players around it
inline constexpr int BOB_LEVEL = 20, GUIDE_LEVEL = 1;

// A message of the information mode: a look's answer, a line in the server log.
inline TBytes InformationMessage(const std::string& Text) {
    TMessageWriter Writer;
    Writer.byte(SMESSAGE).byte(INFO_DESCRIPTION).string(Text);
    return Writer.result();
}
