// The start both in-world programs share: a test server of their own on loopback, the client in this process on the
// engine named by the program's first argument, the demo account logged in and Aldric chosen.
#pragma once

#include <optional>
#include <string>

#include "tests/support/startup/shell_driver.h"
#include "tests/support/test_server.h"

class TWorldStart {
public:
    // Starts the server only; enter() starts the client. The program's arguments: the engine (default 0) and the
    // seconds to run in the world (default 20).
    TWorldStart(int argc, char** argv);
    // 0 once the player stands in the world and "in world" is printed (the line the bench scripts wait for; with
    // OLVEK_BENCH_FRAME_LIMIT set, the frame-rate limit is that number from then on; with OLVEK_BENCH_NO_SIZE_FOLLOWING
    // set, the tick no longer follows the window's size);
    // otherwise the program's exit code: 1 the client did not start, 2 no character list, 3 the world never came.
    int enter();
    // The running client; only after enter() returned 0.
    TShellDriver& driver() { return *Driver; }
    int seconds() const { return Seconds; }

private:
    std::string Engine;
    int Seconds;
    TTestServer Server;
    std::optional<TShellDriver> Driver;
};
