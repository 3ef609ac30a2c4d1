// One path search of the player's walk: a destination 10 fields away, behind a wall and among scattered
// obstacles, over an automap held in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "foundation/paths.h"
#include "world/automap.h"
#include "world/path_finding.h"
#include "world/player_walk.h"

namespace {
// Fills the automap around a fixed start with a repeatable pattern of walls and speeds, then times
// the same search over it again and again. The search takes its destination and options from
// globals, which the preparation sets along with the map.
constexpr int START_X = 1000, START_Y = 1000, START_Z = 7;

void PrepareObstacleField() {
    const std::string Folder = std::string(OLVEK_BUILD_DIR) + "/bench-home";
    std::filesystem::create_directories(Folder);
    InitPaths(Folder);
    InitMap();  // the blocks start empty and are never saved
    for (int x = -PATH_SEARCH_RANGE; x <= PATH_SEARCH_RANGE; ++x) {
        for (int y = -PATH_SEARCH_RANGE; y <= PATH_SEARCH_RANGE; ++y) {
            const int FieldX = START_X + x, FieldY = START_Y + y;
            TAutomapBlock& Block = GetAutomapBlock(FieldX / AUTOMAP_BLOCK_SIZE, FieldY / AUTOMAP_BLOCK_SIZE, START_Z);
            // Thirteen blocked fields across the straight line east, so the path must go round an
            // end.
            const bool Wall = x == 5 && y >= -6 && y <= 6;
            // Blocks one field in five along a row, such as x = 1, y = 1 (20 % 5 is 0). The start
            // would match too, hence its exclusion.
            const bool Scattered = (x * 7 + y * 13) % 5 == 0 && (x != 0 || y != 0);
            // Entries run by x first, then y within it. Open fields get varied speeds: x = 3, y =
            // 4 gives 113.
            Block.Waypoints[FieldX % AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE + FieldY % AUTOMAP_BLOCK_SIZE] =
                Wall || Scattered ? AUTOMAP_SPEED_BLOCKED : 100 + (x * x + y) % 50;
        }
    }
    DestX = START_X + 10, DestY = START_Y, DestZ = START_Z;
    MustReach = 1, ForceDiagonal = 0;
}
}  // namespace

static void BM_FindPathThroughObstacles(benchmark::State& State) {
    PrepareObstacleField();
    int Result = 0;
    for (auto _ : State) {
        // Clears the count the previous search left, so that each pass starts alike.
        PlayerStepCount = 0;
        Result = FindPath(START_X, START_Y, START_Z);
        benchmark::DoNotOptimize(PlayerSteps);
    }
    if (Result != PATH_COMPLETE && Result != PATH_PARTIAL) State.SkipWithError("no path found");
}
BENCHMARK(BM_FindPathThroughObstacles)->Unit(benchmark::kMicrosecond);
