#include "net/packet_dispatch.h"

#include <cstdint>
#include <memory>

#include "app/shared/message_queue.h"
#include "foundation/error.h"
#include "graphics/sprite_file.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/data_transfer.h"
#include "net/frame.h"
#include "net/game_handlers.h"
#include "net/keep_alive.h"
#include "net/login.h"
#include "net/login_handlers.h"
#include "net/player_socket.h"
#include "net/session_hooks.h"
#include "world/object_types.h"

namespace {
constexpr int CHARACTER_LIST_SECONDS = 300;

void ReceivePatchDataOfLoadedFiles() {
    ReceivePatchData(ObjectTypeFileSignature, SpriteFileSignature, PictureFileSignature);
}

void DispatchLoginMessage(int Type) try {
    for (int Index = 0; Index < LOGIN_HANDLER_COUNT; ++Index) {
        if (LOGIN_HANDLERS[Index].Type != Type) continue;
        LOGIN_HANDLERS[Index].Handler();
        return;
    }
    THROW_ERROR("unknown packet type during login", "", Type);
}
PASS_ON(Type)

void PostConnectionClosed(int ErrorType) {
    auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
    GetNetworkErrorText(Text.get(), ERROR_CONNECTION_CLOSED, ErrorType);
    PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());  // the message owns the text
}

bool InGamePhase(EConnectionState State) {
    return State == CONNECTED_GAME || State == GAME_RECEIVED || State == CONNECTED_PENDING || State == DEAD_PENDING ||
           State == GAME_RUNNING;
}

void ReadMessages() {
    if (InGamePhase(GetConnectionState())) {
        ReadGameMessages();
        return;
    }
    for (;;) {
        const int Type = GetCommandType();
        if (Type == -1) return;
        if (GetConnectionState() == CONNECTED_ADMIN) SetConnectionState(ADMIN_RECEIVED);
        if (GetConnectionState() == CONNECTED_GAME) SetConnectionState(GAME_RECEIVED);
        if (GetConnectionState() != ADMIN_RECEIVED) THROW_ERROR("unknown packet type during game", "", Type);
        DispatchLoginMessage(Type);
        // A handler that ended the connection leaves the rest unread: it belongs to no connection now.
        if (GetConnectionState() != ADMIN_RECEIVED) return;
    }
}
}  // namespace

const TMessageHandlerEntry LOGIN_HANDLERS[] = {
    {LOGINSERVER_FAILURE, ReceiveLoginServerFailure},
    {LOGINSERVER_REFUSED, ReceiveLoginRefused},
    {LOGINSERVER_STATISTICS_SWITCH, ReceivePerformanceStatisticsSwitch},
    {LOGINSERVER_INFORMATION_REQUEST, ReceiveAdditionalInformationRequest},
    {LOGINSERVER_MESSAGE_OF_THE_DAY, ReceiveMessageOfTheDay},
    {LOGINSERVER_SURVEY_INVITATION, ReceiveSurveyInvitation},
    {LOGINSERVER_NEW_PATCH, ReceiveNewPatch},
    {LOGINSERVER_NEW_FILE, ReceiveNewFile},
    {LOGINSERVER_PATCH_DATA, ReceivePatchDataOfLoadedFiles},
    {LOGINSERVER_SESSION_KEY, ReceiveSessionKey},
    {LOGINSERVER_CHARACTER_LIST, ReceiveCharacterList},
};
const int LOGIN_HANDLER_COUNT = sizeof(LOGIN_HANDLERS) / sizeof(LOGIN_HANDLERS[0]);

void HandleConnected() try {
    TAccountManager& Account = TAccountManager::getInstance();
    switch (GetConnectionState()) {
        case CONNECTING_ADMIN:
            SetConnectionState(CONNECTED_ADMIN);
            Account.SessionKey.clear();
            SendLogin(Account.getLogin().c_str(), Account.getPassword().c_str(), Account.getToken().c_str(),
                      ObjectTypeFileSignature, SpriteFileSignature, PictureFileSignature);
            return;
        case CONNECTING_GAME:
            SetConnectionState(CONNECTED_GAME);
            ResetConnectionCheck();
            CHECK_AS(Account.getActiveCharacter() != Account.charactersEnd(),
                     "TAccountManager::getInstance().getActiveCharacter() != "
                     "TAccountManager::getInstance().charactersEnd()");
            return;
        default:
            SetConnectionState(OFFLINE);
            Disconnect(true);
    }
}
PASS_ON()

void EventPacketReceived() try {
    try {
        ReadMessages();
    } catch (...) {
        // The connection ends over this error; a transfer cut off with it would block every later one.
        AbortFileTransfer();
        throw;
    }
}
PASS_ON()

void HandleConnectionClosed() try {
    const EConnectionState State = GetConnectionState();
    if (State == ADMIN_RECEIVED) {
        if (AbortFileTransfer()) PostConnectionClosed(ERROR_TYPE_LOGIN);
    } else if (State == CONNECTED_ADMIN) {
        PostConnectionClosed(ERROR_TYPE_LOGIN);
    } else if (In(State, CONNECTED_PENDING, GAME_RUNNING)) {
        PostConnectionClosed(ERROR_TYPE_GAME);
        PostControlMessage(SELECT_CHARACTER, CHARACTER_LIST_SECONDS, 0);
        if (State == GAME_RUNNING) ResetGameScreenOfSession();
    }
    SetConnectionState(OFFLINE);
}
PASS_ON()
