// The whole client in the demo world while play goes on around it: a test server of its own on loopback, the client
// in this process on the engine named by the first argument (default 0), the demo account logged in and Aldric
// chosen, then the play of play_beats.h for the number of seconds in the second argument (default 20). Once the
// player stands in the world it prints "in world". bench/play_cpu.py measures the CPU use of the time after it.
#include <chrono>

#include "play_beats.h"
#include "world_start.h"

int main(int argc, char** argv) {
    TWorldStart Start(argc, argv);
    if (const int Failed = Start.enter()) return Failed;
    Play(Start.driver(), TPlayClock::now() + std::chrono::seconds(Start.seconds()));
    return 0;
}
