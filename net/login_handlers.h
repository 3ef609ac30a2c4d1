// The login server's replies: failures and refusals, the message of the day, survey invitations, the session
// key and the character list.
#pragma once
#include <cstdint>
#include <string>

#include "appstate/message_records.h"

// One world entry of the character list, held only while the list is read.
struct TWorldData {
    std::uint8_t WorldID = 0;
    std::string Name;
    std::string HostName;
    std::uint16_t Port = 0;
    std::int32_t Kind = 0;
};

enum ESurveyState : int { SURVEY_NOT_ANSWERED = 0, SURVEY_POSTPONED = 1, SURVEY_ANSWERED = 2 };

// Set once an invitation was posted in this login; the login request clears it.
extern bool SurveyInvitationShown;
extern bool PerformanceStatisticsEnabled;
extern std::uint32_t LastSurveyID;
extern int SurveyState;
extern int AccountStatus;  // 0 normal, 1 frozen, anything else suspended

// The account's premium as the last character list gave it. The list shows this until the next list comes,
// whatever the game does with the player's own premium data meanwhile.
struct TListedPremium {
    bool Premium = false;
    std::int64_t End = 0;           // seconds, as the server sent it
    std::int64_t ReceivedTime = 0;  // local seconds when the list arrived
};
extern TListedPremium ListedPremium;

void ReceiveLoginServerFailure();
void ReceiveLoginRefused();
void ReceivePerformanceStatisticsSwitch();
void ReceiveAdditionalInformationRequest();
void ReceiveMessageOfTheDay();
void ReceiveSurveyInvitation();
void ReceiveSessionKey();
void ReceiveCharacterList();
