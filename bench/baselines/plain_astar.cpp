#include "bench/baselines/plain_astar.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "world/automap.h"
#include "world/path_finding.h"

namespace {
struct TVisit {
    int Cost = INT_MAX;
    int Parent = -1;
};

int Key(int x, int y) { return (x + PATH_SEARCH_RANGE) * (2 * PATH_SEARCH_RANGE + 1) + (y + PATH_SEARCH_RANGE); }
}  // namespace

int PlainAStarSteps(int StartX, int StartY, int Z, int DestX, int DestY, int SmallestSpeed) {
    // The window's blocks, looked up once.
    const std::uint8_t* Blocks[2][2] = {};
    const int FirstBlockX = (StartX - PATH_SEARCH_RANGE) / AUTOMAP_BLOCK_SIZE;
    const int FirstBlockY = (StartY - PATH_SEARCH_RANGE) / AUTOMAP_BLOCK_SIZE;
    for (int bx = 0; bx < 2; ++bx)
        for (int by = 0; by < 2; ++by)
            Blocks[bx][by] = GetAutomapBlock(FirstBlockX + bx, FirstBlockY + by, Z).Waypoints;
    auto Speed = [&](int x, int y) {
        const int X = StartX + x, Y = StartY + y;
        return int{Blocks[X / AUTOMAP_BLOCK_SIZE - FirstBlockX][Y / AUTOMAP_BLOCK_SIZE - FirstBlockY]
                         [X % AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE + Y % AUTOMAP_BLOCK_SIZE]};
    };
    const int dx = DestX - StartX, dy = DestY - StartY;
    auto Estimate = [&](int x, int y) { return SmallestSpeed * std::max(std::abs(dx - x), std::abs(dy - y)); };

    std::unordered_map<int, TVisit> Visits;
    Visits.reserve(1024);
    using TOpen = std::pair<int, int>;  // estimated total, key
    std::priority_queue<TOpen, std::vector<TOpen>, std::greater<>> Open;
    Visits[Key(0, 0)].Cost = 0;
    Open.push({Estimate(0, 0), Key(0, 0)});
    const int Goal = Key(dx, dy);
    while (!Open.empty()) {
        const auto [Total, Current] = Open.top();
        Open.pop();
        const int x = Current / (2 * PATH_SEARCH_RANGE + 1) - PATH_SEARCH_RANGE;
        const int y = Current % (2 * PATH_SEARCH_RANGE + 1) - PATH_SEARCH_RANGE;
        const int Cost = Visits[Current].Cost;
        if (Total > Cost + Estimate(x, y)) continue;  // a stale entry
        if (Current == Goal) {
            int Steps = 0;
            for (int Node = Goal; Visits[Node].Parent != -1; Node = Visits[Node].Parent) ++Steps;
            return Steps;
        }
        for (int sx = -1; sx <= 1; ++sx)
            for (int sy = -1; sy <= 1; ++sy) {
                const int nx = x + sx, ny = y + sy;
                if ((sx == 0 && sy == 0) || std::abs(nx) > PATH_SEARCH_RANGE || std::abs(ny) > PATH_SEARCH_RANGE)
                    continue;
                const int FieldSpeed = Speed(nx, ny);
                if (FieldSpeed == AUTOMAP_SPEED_BLOCKED && Key(nx, ny) != Goal) continue;
                const int Next = Cost + (sx != 0 && sy != 0 ? 3 : 1) * FieldSpeed;
                TVisit& Visit = Visits[Key(nx, ny)];
                if (Next >= Visit.Cost) continue;
                Visit.Cost = Next;
                Visit.Parent = Current;
                Open.push({Next + Estimate(nx, ny), Key(nx, ny)});
            }
    }
    return -1;
}
