#include "net/game_handlers.h"

#include <cstdint>

#include "app/shared/preferences.h"
#include "foundation/error.h"
#include "graphics/sprite_cache.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/effect_handlers.h"
#include "net/frame.h"
#include "net/game_login.h"
#include "net/game_messages.h"
#include "net/keep_alive.h"
#include "net/login.h"
#include "net/map_data.h"
#include "net/map_handlers.h"
#include "net/player_socket.h"
#include "net/session_hooks.h"
#include "net/stored_error_reports.h"
#include "world/object_types.h"

bool ObjectTypesLoadedForGame = false;
bool SpritesLoadedForGame = false;

namespace {
bool PendingAfterDeath = false;
bool WorldEnteredSinceLogin = false;
std::uint32_t ChallengeTimestamp = 0;
std::uint8_t ChallengeRandomNumber = 0;

void EnterPendingState() {
    PendingAfterDeath = GetConnectionState() == DEAD_PENDING;
    if (!PendingAfterDeath) SetConnectionState(CONNECTED_PENDING);
}

void GetReadyForWorld() {
    if (PendingAfterDeath) return;
    SendStoredErrorReports();
    if (!ObjectTypesLoadedForGame) {
        InitObjectTypes();
        ObjectTypesLoadedForGame = true;
    }
    if (!SpritesLoadedForGame) {
        ResetGraphicsCaches();
        SpritesLoadedForGame = true;
    }
    SendEnterWorld();
}

void BeginRunningGame() {
    if (!WorldEnteredSinceLogin) ResetGameScreenOfSession();
    WorldEnteredSinceLogin = true;
    SetConnectionState(GAME_RUNNING);
}

void SendCombatSettings() {
    SendSetTactics(Preferences.AttackMode, Preferences.ChaseMode, Preferences.SecureMode ? 1 : 0, ExpertPvPMode);
}

void TakeChallenge() {
    ReceiveLoginChallenge(ChallengeTimestamp, ChallengeRandomNumber);
    WorldEnteredSinceLogin = false;
}

void AnswerChallenge() {
    TAccountManager& Account = TAccountManager::getInstance();
    const auto Character = Account.getActiveCharacter();
    CHECK_AS(Character != Account.charactersEnd(),
             "TAccountManager::getInstance().getActiveCharacter() != TAccountManager::getInstance().charactersEnd()");
    SendGameLogin(Character->Name, Account.getSessionKey(), ChallengeTimestamp, ChallengeRandomNumber);
}

// The socket the current message arrived on; a handler that ends or replaces the connection changes it.
const void* SocketOfMessage = nullptr;
}  // namespace

const TGameMessageEntry GAME_HANDLERS[] = {
    {10, ReceivePendingStateEntered, EnterPendingState, GetReadyForWorld},
    {15, ReceiveWorldEntered, BeginRunningGame, SendCombatSettings},
    {20, ReceiveLoginError},
    {21, ReceiveLoginAdvice},
    {22, ReceiveLoginWait},
    {23, ReceiveLoginSuccess},
    {29, ReceivePing},
    {30, nullptr},
    {31, TakeChallenge, nullptr, AnswerChallenge},
    {40, ReceiveDead},
    {100, ReceiveFullMap},
    {101, ReceiveTopRow},
    {102, ReceiveRightRow},
    {103, ReceiveBottomRow},
    {104, ReceiveLeftRow},
    {105, ReceiveFieldData},
    {106, ReceiveCreateOnMap},
    {107, ReceiveChangeOnMap},
    {108, ReceiveDeleteOnMap},
    {109, ReceiveMoveCreature},
    {130, ReceiveAmbiente},
    {131, ReceiveGraphicalEffect},
    {133, ReceiveMissileEffect},
    {140, ReceiveCreatureHealth},
    {141, ReceiveCreatureLight},
    {142, ReceiveCreatureOutfit},
    {143, ReceiveCreatureSpeed},
    {144, ReceiveCreatureSkull},
    {145, ReceiveCreatureParty},
    {146, ReceiveCreatureUnpass},
    {147, ReceiveCreatureMarks},
    {148, ReceiveCreaturePvPHelpers},
    {149, ReceiveCreatureType},
    {150, ReceiveEditText},
    {151, ReceiveEditList},
    {167, ReceiveSetTactics},
    {168, ReceiveSetStoreDeepLink},
    {190, ReceiveTopFloor},
    {191, ReceiveBottomFloor},
};
const int GAME_HANDLER_COUNT = sizeof(GAME_HANDLERS) / sizeof(GAME_HANDLERS[0]);

void DispatchGameMessage(int Type) try {
    SocketOfMessage = GetPlayerSocket();
    const EConnectionState State = GetConnectionState();
    if (State == CONNECTED_PENDING || State == DEAD_PENDING || State == GAME_RUNNING) MarkConnectionAlive(Type);
    for (int Index = 0; Index < GAME_HANDLER_COUNT; ++Index) {
        const TGameMessageEntry& Entry = GAME_HANDLERS[Index];
        if (Entry.Type != Type) continue;
        if (Entry.Before) Entry.Before();
        if (Entry.Handler) Entry.Handler();
        if (Entry.After && !ConnectionEndedByHandler()) Entry.After();
        return;
    }
    THROW_ERROR("unknown packet type during game", "", Type);
}
PASS_ON(Type)

bool ConnectionEndedByHandler() { return GetConnectionState() == OFFLINE || GetPlayerSocket() != SocketOfMessage; }

void ReadGameMessages() try {
    for (;;) {
        const int Type = GetCommandType();
        if (Type == -1) return;
        if (GetConnectionState() == CONNECTED_GAME) SetConnectionState(GAME_RECEIVED);
        DispatchGameMessage(Type);
        if (ConnectionEndedByHandler()) {
            ResetReceiveBuffer();
            return;
        }
    }
}
PASS_ON()
