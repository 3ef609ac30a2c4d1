// Records that game-phase handlers hand to dialogs through internal messages; the message owns each.
#pragma once
#include <cstdint>
#include <string>

// Internal message 6.
struct TWaitingListRecord {
    int Kind = 1;  // 1: waiting for the game server
    int Seconds = 0;
    std::string Text;
};

// Internal message 16.
struct TTextRequest {
    std::uint32_t TextID = 0;
    int ObjectType = 0;
    int MaxLength = 0;
    std::string Author;
    std::string Text;
    std::string Date;
};

// Internal message 17.
struct TListRequest {
    int ListType = 0;
    std::uint32_t ListID = 0;
    std::string Text;
};
