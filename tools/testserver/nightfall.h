// The demo world's day and night: the ambient light the server sends turns from day to night and back every
// few minutes; the client fades from one to the other.
#pragma once
#include <cstdint>

#include "tools/testserver/server_connection.h"

class TNightfall {
public:
    // Times are milliseconds of any steady clock.
    void start(std::int64_t Now, bool AtNight);
    // The ambient light now (message 130).
    TBytes light() const;
    // The light that takes over, when its time has come; empty before.
    TBytes turn(std::int64_t Now);
    bool night() const { return Night; }

private:
    bool Night = false;
    std::int64_t NextTurn = 0;
};
