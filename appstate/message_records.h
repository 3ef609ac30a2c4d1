// Records that the network handlers hand to dialogs through internal messages; the message owns each.
#pragma once
#include <cstdint>
#include <string>

// Internal message LOGIN_WAIT.
struct TWaitingListRecord {
    int Kind = 1;  // 1: waiting for the game server
    int Seconds = 0;
    std::string Text;
};

// Internal message SURVEY_INVITATION.
struct TSurveyInvitation {
    std::uint32_t SurveyID = 0;
    std::string Text;
    std::string Token;         // the player's own token for the survey page
    std::int64_t EndDate = 0;  // seconds since 1970
};

// Internal message SHOW_TEXT.
struct TTextRequest {
    std::uint32_t TextID = 0;
    int ObjectType = 0;
    int MaxLength = 0;
    std::string Author;
    std::string Text;
    std::string Date;
};

// Internal message EDIT_LIST.
struct TListRequest {
    int ListType = 0;
    std::uint32_t ListID = 0;
    std::string Text;
};
