// The whole client in the demo world, left alone: a test server of its own on loopback, the client in this process
// on the engine named by the first argument (default 0), the demo account logged in and Aldric chosen, then the
// program's own passes for the number of seconds in the second argument (default 20). It prints "in world" once
// the player stands in the world, so that bench/idle_cpu.py measures only the idle time after it.
#include <chrono>

#include "world_start.h"

int main(int argc, char** argv) {
    TWorldStart Start(argc, argv);
    if (const int Failed = Start.enter()) return Failed;
    TShellDriver& Driver = Start.driver();
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Start.seconds());
    while (std::chrono::steady_clock::now() < End)
        if (!Driver.runPasses()) return 4;
    return 0;
}
