/*
 * Searches a square window around the start, working in offsets from it that are packed into one
 * integer key. Open orders keys by cost so far plus estimate, while Visits holds the best known
 * cost and parent of each. Visits and SearchNumber outlive a call, so searches must run one after
 * another. The destination must lie inside the window, since its offset is packed unchecked.
 */
#include "bench/baselines/plain_astar.h"

#include <climits>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "world/automap.h"
#include "world/path_finding.h"

namespace {
constexpr int SIDE = 2 * PATH_SEARCH_RANGE + 1;

struct TVisit {
    int Cost = INT_MAX;
    int Parent = -1;
    unsigned Search = 0;  // the search that last wrote the entry; older entries count as unvisited
};

// With a range of 10, SIDE is 21 and offset (0, 0) becomes 10 * 21 + 10 = 220; division and
// remainder by SIDE give the offset back.
int Key(int x, int y) { return (x + PATH_SEARCH_RANGE) * SIDE + (y + PATH_SEARCH_RANGE); }

// One entry per field of the search window, kept between searches.
std::vector<TVisit> Visits(SIDE* SIDE);
unsigned SearchNumber = 0;
}  // namespace

int PlainAStarSteps(int StartX, int StartY, int Z, int DestX, int DestY, int SmallestSpeed) {
    // The window's blocks, looked up once.
    const std::uint8_t* Blocks[2][2] = {};
    // Two blocks an axis cover the window as long as SIDE is at most AUTOMAP_BLOCK_SIZE + 1.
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
    // A diagonal costs three speeds but shortens the distance by two at most, so the estimate
    // never exceeds the true cost if no field is faster than SmallestSpeed.
    const int dx = DestX - StartX, dy = DestY - StartY;
    // Each step moves one field along one axis or, for three times the cost, along both.
    auto Estimate = [&](int x, int y) { return SmallestSpeed * (std::abs(dx - x) + std::abs(dy - y)); };
    ++SearchNumber;
    auto Visit = [&](int Key) -> TVisit& {
        TVisit& Entry = Visits[Key];
        // Resetting an entry on first touch spares clearing the whole array before each search.
        if (Entry.Search != SearchNumber) Entry = {INT_MAX, -1, SearchNumber};
        return Entry;
    };
    using TOpen = std::pair<int, int>;  // estimated total, key
    std::priority_queue<TOpen, std::vector<TOpen>, std::greater<>> Open;
    Visit(Key(0, 0)).Cost = 0;
    Open.push({Estimate(0, 0), Key(0, 0)});
    const int Goal = Key(dx, dy);
    while (!Open.empty()) {
        const auto [Total, Current] = Open.top();
        Open.pop();
        const int x = Current / SIDE - PATH_SEARCH_RANGE;
        const int y = Current % SIDE - PATH_SEARCH_RANGE;
        const int Cost = Visit(Current).Cost;
        // The queue cannot lower a cost in place, so a cheaper way pushes the key again and the
        // dearer entry is dropped here.
        if (Total > Cost + Estimate(x, y)) continue;  // a stale entry
        if (Current == Goal) {
            int Steps = 0;
            // Only the start keeps parent -1: its cost of 0 cannot be undercut.
            for (int Node = Goal; Visit(Node).Parent != -1; Node = Visit(Node).Parent) ++Steps;
            return Steps;
        }
        for (int sx = -1; sx <= 1; ++sx)
            for (int sy = -1; sy <= 1; ++sy) {
                const int nx = x + sx, ny = y + sy;
                if ((sx == 0 && sy == 0) || std::abs(nx) > PATH_SEARCH_RANGE || std::abs(ny) > PATH_SEARCH_RANGE)
                    continue;
                const int FieldSpeed = Speed(nx, ny);
                // A blocked destination may still be entered, at its own field speed.
                if (FieldSpeed == AUTOMAP_SPEED_BLOCKED && Key(nx, ny) != Goal) continue;
                const int Next = Cost + (sx != 0 && sy != 0 ? 3 : 1) * FieldSpeed;
                TVisit& Neighbour = Visit(Key(nx, ny));
                if (Next >= Neighbour.Cost) continue;
                Neighbour.Cost = Next;
                Neighbour.Parent = Current;
                Open.push({Next + Estimate(nx, ny), Key(nx, ny)});
            }
    }
    return -1;
}
