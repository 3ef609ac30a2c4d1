/*
 * Holds the single connection state that other code sets and reads, and finds a state's name by
 * its value.
 */
#include "net/connection_state.h"

namespace {
EConnectionState ConnectionState = OFFLINE;

// DEAD_PENDING has no text of its own.
constexpr const char* STATE_NAMES[] = {
    "OFFLINE",        "RESOLVING_ADMIN", "CONNECTING_ADMIN", "CONNECTED_ADMIN",
    "ADMIN_RECEIVED", "RESOLVING_GAME",  "CONNECTING_GAME",  "CONNECTED_PENDING",
    nullptr,          "CONNECTED_GAME",  "GAME_RECEIVED",    "GAME_RUNNING",
};
constexpr int STATE_COUNT = sizeof(STATE_NAMES) / sizeof(STATE_NAMES[0]);
}  // namespace

void SetConnectionState(EConnectionState State) { ConnectionState = State; }

EConnectionState GetConnectionState() { return ConnectionState; }

const char* GetConnectionStateName(int State) {
    // The range test comes first so that -1 or 12 never index the table; the null test catches 8,
    // DEAD_PENDING.
    if (State < 0 || State >= STATE_COUNT || STATE_NAMES[State] == nullptr) return "Invalid connection state.";
    return STATE_NAMES[State];
}
