// Path searches over a large automap read from its block files (olvek-forge --automap writes it): jumping to a
// new place for every search, so that most searches load blocks, and walking a few fields between searches, as
// a player does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "foundation/paths.h"
#include "tools/forge/automap_art.h"
#include "world/automap.h"
#include "world/path_finding.h"
#include "world/player_walk.h"

namespace {
const std::string FOLDER = std::string(OLVEK_BUILD_DIR) + "/bench-automap";
constexpr int FIRST_FIELD = LARGE_AUTOMAP_FIRST_BLOCK * AUTOMAP_BLOCK_SIZE + PATH_SEARCH_RANGE + 1;
constexpr int SPAN = LARGE_AUTOMAP_BLOCKS * AUTOMAP_BLOCK_SIZE - 2 * (PATH_SEARCH_RANGE + 1);
constexpr int DESTINATION_DISTANCE = 10;

bool OpenLargeAutomap(benchmark::State& State) {
    if (!std::filesystem::exists(std::filesystem::path(FOLDER) /
                                 LargeAutomapBlockName(LARGE_AUTOMAP_FIRST_BLOCK, LARGE_AUTOMAP_FIRST_BLOCK))) {
        State.SkipWithError(("no large automap: run olvek-forge --automap " + FOLDER).c_str());
        return false;
    }
    InitPaths(FOLDER);
    InitMap();  // blocks read from the files are never changed, so nothing is written back
    return true;
}

int Search(int StartX, int StartY) {
    DestX = StartX + DESTINATION_DISTANCE, DestY = StartY, DestZ = LARGE_AUTOMAP_FLOOR;
    MustReach = 0, ForceDiagonal = 0;
    PlayerStepCount = 0;
    return FindPath(StartX, StartY, LARGE_AUTOMAP_FLOOR);
}

void BM_FindPathJumpingAcrossLargeAutomap(benchmark::State& State) {
    if (!OpenLargeAutomap(State)) return;
    long long Step = 0, Found = 0;
    for (auto _ : State) {
        ++Step;
        const int Result = Search(FIRST_FIELD + static_cast<int>(Step * 7919 % SPAN),
                                  FIRST_FIELD + static_cast<int>(Step * 6271 % SPAN));
        Found += Result == PATH_COMPLETE || Result == PATH_PARTIAL;
    }
    State.counters["found_share"] = static_cast<double>(Found) / static_cast<double>(Step);
}
BENCHMARK(BM_FindPathJumpingAcrossLargeAutomap)->Unit(benchmark::kMicrosecond);

void BM_FindPathWalkingAcrossLargeAutomap(benchmark::State& State) {
    if (!OpenLargeAutomap(State)) return;
    long long Step = 0, Found = 0;
    for (auto _ : State) {
        ++Step;
        const int Result =
            Search(FIRST_FIELD + static_cast<int>(Step * 3 % SPAN), FIRST_FIELD + static_cast<int>(Step * 2 % SPAN));
        Found += Result == PATH_COMPLETE || Result == PATH_PARTIAL;
    }
    State.counters["found_share"] = static_cast<double>(Found) / static_cast<double>(Step);
}
BENCHMARK(BM_FindPathWalkingAcrossLargeAutomap)->Unit(benchmark::kMicrosecond);
}  // namespace
