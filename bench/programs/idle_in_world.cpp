// The whole client in the demo world, left alone: a test server of its own on loopback, the client in this process
// on the engine named by the first argument (default 0), the demo account logged in and Aldric chosen, then the
// program's own passes for the number of seconds in the second argument (default 20). It prints "in world" once
// the player stands in the world, so that bench/idle_cpu.py measures only the idle time after it.
#include <chrono>
#include <cstdlib>
#include <string>

#include "world_start.h"

int main(int argc, char** argv) {
    const std::string Engine = argc > 1 ? argv[1] : "0";
    const int Seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    TWorldStart Start;
    if (const int Failed = Start.enter(Engine)) return Failed;
    TShellDriver& Driver = Start.driver();
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (std::chrono::steady_clock::now() < End)
        if (!Driver.runPasses()) return 4;
    return 0;
}
