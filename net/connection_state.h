// The session's connection state and the names under which it is shown.
#pragma once

enum EConnectionState : int {
    OFFLINE = 0,
    RESOLVING_ADMIN = 1,
    CONNECTING_ADMIN = 2,
    CONNECTED_ADMIN = 3,
    ADMIN_RECEIVED = 4,
    RESOLVING_GAME = 5,
    CONNECTING_GAME = 6,
    CONNECTED_PENDING = 7,
    DEAD_PENDING = 8,
    CONNECTED_GAME = 9,
    GAME_RECEIVED = 10,
    GAME_RUNNING = 11,
};

void SetConnectionState(EConnectionState State);
EConnectionState GetConnectionState();

// The enumerator name; "Invalid connection state." for any other value, DEAD_PENDING included.
const char* GetConnectionStateName(int State);
