#include "net/login_handlers.h"

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/buffer.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/host_data.h"
#include "net/player_socket.h"
#include "platform/wall_clock.h"
#include "world/player.h"

bool SurveyInvitationShown = false;
bool PerformanceStatisticsEnabled = false;
std::uint32_t LastSurveyID = 0;
int SurveyState = SURVEY_NOT_ANSWERED;
int AccountStatus = 0;
TListedPremium ListedPremium;

namespace {
constexpr int LOGIN_HANDLERS_CHARACTER_LIST_SECONDS = 300;
enum ERequestedInformation : int { REQUEST_TOKEN = 0, REQUEST_CLIENT_UPDATE = 1 };

void EndLoginConnection() {
    Disconnect(false);
    SetConnectionState(OFFLINE);
}
}  // namespace

// 10: string Text. The text is only traced: it is meant for whoever runs the server.
void ReceiveLoginServerFailure() try {
    const std::string Text = TakeNewString();
    std::fprintf(stderr, "Error during login process: '%s'. Marking server as bad.\n",
                 ReplaceControlCharacters(Text).c_str());
    ReportHostError(ERROR_PROTOCOL_MISMATCH);
    EndLoginConnection();
    ConnectLoginServer();
}
PASS_ON()

// 11: string Text
void ReceiveLoginRefused() try {
    std::unique_ptr<char[]> Text(GetNewString());
    PostControlMessage(MESSAGE_BOX, "Sorry", Text.release());  // the message owns the text
    PostControlMessage(ENTER_GAME, 0, 0);
    EndLoginConnection();
}
PASS_ON()

// 12: u8 Enabled
void ReceivePerformanceStatisticsSwitch() try { PerformanceStatisticsEnabled = GetByte() != 0; }
PASS_ON()

// 13: u8 RequestedInformation
void ReceiveAdditionalInformationRequest() try {
    const int RequestedInformation = GetByte();
    if (RequestedInformation == REQUEST_TOKEN) {
        EndLoginConnection();
        Preferences.LinkedAuthenticator = true;
        // The re-login waits behind the token dialog, which removes it when cancelled.
        PostControlMessage(TOKEN_REQUEST, RELOGIN, 0);
        PostControlMessage(RELOGIN, 0, 0);
        return;
    }
    if (RequestedInformation == REQUEST_CLIENT_UPDATE) {
        EndLoginConnection();
        PostControlMessage(INSTALL, 0, 0);
        return;
    }
    THROW_ERROR("Login server requested additional information, but client doesn't know how to supply it", "",
                RequestedInformation);
}
PASS_ON()

// 20: string Text, "<number>\n<message>"
void ReceiveMessageOfTheDay() try {
    const std::string Text = TakeNewString();
    if (SurveyInvitationShown) return;
    if (SetMessageOfTheDay(Text.c_str())) PostControlMessage(MESSAGE_OF_THE_DAY, 0, 0);
}
PASS_ON()

// 21: u32 SurveyID, string Text, string Token, u32 EndDate
void ReceiveSurveyInvitation() try {
    auto Invitation = std::make_unique<TSurveyInvitation>();
    Invitation->SurveyID = GetDWord();
    Invitation->Text = TakeNewString();
    Invitation->Token = TakeNewString();
    Invitation->EndDate = GetDWord();
    if (Invitation->SurveyID != LastSurveyID) {
        LastSurveyID = Invitation->SurveyID;
        SurveyState = SURVEY_NOT_ANSWERED;
    } else if (SurveyState == SURVEY_ANSWERED) {
        return;
    }
    PostControlMessage(SURVEY_INVITATION, Invitation.release(), 0);  // the message owns it now
    SurveyInvitationShown = true;
}
PASS_ON()

// 40: string SessionKey
void ReceiveSessionKey() try {
    std::string& SessionKey = TAccountManager::getInstance().SessionKey;
    std::string Received = GetSecretString();
    // The old key's storage may be given up by the assignment.
    WipeMemory(SessionKey.data(), SessionKey.size());
    SessionKey = std::move(Received);
}
PASS_ON()

// 100: u8 WorldCount, per world {u8 WorldID, string Name, string HostName, u16 Port, u8 Kind}, u8 CharacterCount,
// per character {u8 WorldID, string Name}, u8 AccountStatus, u8 PremiumFlag, u32 PremiumUntil
void ReceiveCharacterList() {
    int Count = 0;
    try {
        TAccountManager& Account = TAccountManager::getInstance();
        Account.clearCharacters();
        std::map<int, TWorldData> Worlds;
        Count = GetByte();
        for (int Index = 0; Index < Count; ++Index) {
            TWorldData World;
            World.WorldID = GetByte();
            World.Name = TakeNewString();
            World.HostName = TakeNewString();
            World.Port = GetWord();
            World.Kind = GetByte();
            Worlds[World.WorldID] = World;
        }
        Count = GetByte();
        for (int Index = 0; Index < Count; ++Index) {
            const int WorldID = GetByte();
            char Name[CHARACTER_NAME_LENGTH];
            GetString(Name, CHARACTER_NAME_LENGTH);
            // A world the list does not name leaves the character without a game server; the connection to
            // it then fails with the game server's error.
            const TWorldData& World = Worlds[WorldID];
            THostData GameServer;
            GameServer.setHostName(World.HostName);
            GameServer.Port = World.Port;
            Account.addCharacter(Name, World.Name, World.Kind, GameServer);
        }
        AccountStatus = GetByte();
        const bool Premium = GetByte() != 0;
        const std::uint32_t PremiumUntil = GetDWord();
        SetPlayerPremium(Premium, PremiumUntil);
        ListedPremium = {Premium, PremiumUntil, ReadWallClockSeconds()};
        const std::string Preselected = Account.getPreselectedCharacterName();
        if (!Preselected.empty()) {
            Account.selectCharacterByName(Preselected);
            Account.setPreselectedCharacterName("");
            PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
            PostControlMessage(WAIT_GAME_WORLD, 0, 0);
            return;
        }
        PostControlMessage(SELECT_CHARACTER, LOGIN_HANDLERS_CHARACTER_LIST_SECONDS, 0);
    }
    PASS_ON(Count)
}
