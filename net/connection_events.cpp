/*
 * Continues a connect once its host lookup has ended. The connection state tells whether the login
 * or the game server was looked up: a success stores the address and connects, a failure passes
 * the error on and calls the same connect function again. A relogin request only leaves a flag and
 * a deadline behind.
 */
#include "net/connection_events.h"

#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "net/player_socket.h"

namespace {
constexpr int LOOKUP_IN_WRONG_STATE = -1;

THostData& ActiveGameServer() try {
    TAccountManager& Account = TAccountManager::getInstance();
    // The end iterator must not be dereferenced, so a missing active character is an error first.
    CHECK(Account.getActiveCharacter() != Account.charactersEnd());
    return Account.getActiveCharacter()->GameServer;
}
PASS_ON()
}  // namespace

void HandleHostLookupDone(int ErrorCode) try {
    SetConnectTimeout(0);
    // Read once, before the branches change it. Outside the two RESOLVING states a failure is
    // ignored, while a success disconnects with a message box.
    const EConnectionState State = GetConnectionState();
    if (ErrorCode != 0) {
        if (State == RESOLVING_ADMIN) {
            SetConnectionState(OFFLINE);
            ReportHostError(ErrorCode);
            ConnectLoginServer();
        } else if (State == RESOLVING_GAME) {
            SetConnectionState(OFFLINE);
            ActiveGameServer().markBad(ErrorCode);
            ConnectGameServer();
        }
        return;
    }
    const auto Address = GetResolvedAddress();
    if (State == RESOLVING_ADMIN) {
        GetHost(CurrentHost()).setIPAddress(Address[0], Address[1], Address[2], Address[3]);
        SetConnectionState(CONNECTING_ADMIN);
        ConnectLoginServer();
    } else if (State == RESOLVING_GAME) {
        ActiveGameServer().setIPAddress(Address[0], Address[1], Address[2], Address[3]);
        ConnectGameServer();
    } else {
        SetConnectionState(OFFLINE);
        Disconnect(true);
        auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
        GetNetworkErrorText(Text.get(), LOOKUP_IN_WRONG_STATE, ERROR_TYPE_LOGIN);
        PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());  // the message owns the text
    }
}
PASS_ON(ErrorCode)

bool ReloginPending = false;
std::int32_t ReloginDeadline = 0;

void RequestRelogin() {
    ReloginPending = true;
    // A repeated request moves the deadline: asked at 12000 and again at 14000, it ends at 19000.
    ReloginDeadline = static_cast<std::int32_t>(GetMilliseconds() + RELOGIN_MILLISECONDS);
}
