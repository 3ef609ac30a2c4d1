/*
 * Turns a failed game-server connect into control messages, either an immediate reconnect or a
 * waiting record with its pause, until the preferred maximum ends the series.
 */
#include "net/connect_retry.h"

#include <iterator>
#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "foundation/error.h"

namespace {
constexpr int WAIT_FOR_GAME_SERVER = 1;

// The pause before another game-server connect, by the count of failed ones: the first retries at once.
int RetryWaitSeconds(int Attempts) {
    // The caller passes the count already raised, so failures 1 to 6 wait 0, 1, 1, 2, 4 and 5
    // seconds.
    constexpr int WAITS[] = {0, 0, 1, 1, 2, 4};
    constexpr int LONGEST_WAIT = 5;
    return Attempts < static_cast<int>(std::size(WAITS)) ? WAITS[Attempts] : LONGEST_WAIT;
}
}  // namespace

int FailedConnectAttempts = 0;

bool RetryGameServerConnection() try {
    const int Attempts = FailedConnectAttempts;
    // The failure at hand is not counted yet, hence the minus 1: with a maximum of 3, the third in
    // a row finds 2 here and gives up.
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
