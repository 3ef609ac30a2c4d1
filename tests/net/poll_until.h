// Drives the client's socket the way the main loop does, until a condition holds.
#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "net/player_socket.h"

// Polls for up to about five seconds; true as soon as Done answers true.
inline bool PollUntil(const std::function<bool()>& Done) {
    for (int Pass = 0; Pass < 5000; ++Pass) {
        PollNetwork();
        if (Done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}
