#include "net/connection_events.h"

#include <iterator>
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
constexpr int WAIT_FOR_GAME_SERVER = 1;

// The pause before another game-server connect, by the count of failed ones: the first retries at once.
int RetryWaitSeconds(int Attempts) {
    constexpr int WAITS[] = {0, 0, 1, 1, 2, 4};
    constexpr int LONGEST_WAIT = 5;
    return Attempts < static_cast<int>(std::size(WAITS)) ? WAITS[Attempts] : LONGEST_WAIT;
}

THostData& ActiveGameServer() try {
    TAccountManager& Account = TAccountManager::getInstance();
    CHECK(Account.getActiveCharacter() != Account.charactersEnd());
    return Account.getActiveCharacter()->GameServer;
}
PASS_ON()
}  // namespace

void HandleHostLookupDone(int ErrorCode) try {
    SetConnectTimeout(0);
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

int FailedConnectAttempts = 0;
bool ReloginPending = false;
std::int32_t ReloginDeadline = 0;

bool RetryGameServerConnection() try {
    const int Attempts = FailedConnectAttempts;
    if (Attempts >= Preferences.MaxReconnectionAttempts - 1) {
        FailedConnectAttempts = 0;
        return false;
    }
    FailedConnectAttempts = Attempts + 1;
    const int Seconds = RetryWaitSeconds(FailedConnectAttempts);
    if (Seconds == 0) {
        PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
        PostControlMessage(WAIT_GAME_WORLD, 0, 0);
        return true;
    }
    auto Record = std::make_unique<TWaitingListRecord>();
    Record->Kind = WAIT_FOR_GAME_SERVER;
    Record->Seconds = Seconds;
    Record->Text = "Failed to establish connection to the game server.\nFailed attempts so far: " +
                   std::to_string(FailedConnectAttempts);
    PostControlMessage(LOGIN_WAIT, Record.release(), 0);  // the message owns the record
    return true;
}
PASS_ON()

void ResetGameConnectionAttempts() { FailedConnectAttempts = 0; }

void RequestRelogin() {
    ReloginPending = true;
    ReloginDeadline = static_cast<std::int32_t>(GetMilliseconds() + RELOGIN_MILLISECONDS);
}
