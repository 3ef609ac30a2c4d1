#include "world/path_finding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/error.h"
#include "world/automap.h"
#include "world/player_walk.h"

namespace {
// The grid reaches one field beyond the search range: that ring stays blocked and is never expanded.
constexpr int GRID_RANGE = PATH_SEARCH_RANGE + 1;
constexpr int GRID_SIZE = 2 * GRID_RANGE + 1;
constexpr int GRID_NODES = GRID_SIZE * GRID_SIZE;
// The steps written reach at most this far from the start.
constexpr int STEP_AREA_X = 8;
constexpr int STEP_AREA_Y = 6;
// The search window touches at most two automap blocks in each direction.
constexpr int WINDOW_BLOCKS = 2;

struct TPathNode {
    int x = INT_MAX;  // relative to the start
    int y = INT_MAX;
    bool Blocked = true;
    int Length = INT_MAX;  // cost of the best path found from here to the destination; INT_MAX: none yet
    int Waypoints = -1;    // the automap speed
    int Estimate = INT_MAX;
    int Sumlength = INT_MAX;           // Length + Estimate, the key in the heap
    TPathNode* Predecessor = nullptr;  // one step closer to the destination; a node of the same grid
    int PosInHeap = 0;                 // 1-based; 0: not in the heap
    std::uint32_t Generation = 0;      // the search that last set this node up
};

// One grid for every search: a node belongs to the running search only once it has been set up for it, and
// only the fields the search reaches are set up and read from the automap.
class TPathGrid {
public:
    TPathGrid();
    // Starts a search around (StartX, StartY, StartZ); the window's blocks must be in the automap cache.
    void begin(int StartX, int StartY, int StartZ);
    TPathNode& at(int x, int y) {
        TPathNode& Node = Nodes[(x + GRID_RANGE) * GRID_SIZE + y + GRID_RANGE];
        if (Node.Generation != Generation) setUp(Node);
        return Node;
    }
    // The smallest speed of the window, fields never seen and blocked ones included.
    int smallestSpeed() const;

private:
    void setUp(TPathNode& Node);
    int speed(int x, int y) const;
    const std::uint8_t* field(int AbsoluteX, int AbsoluteY) const;

    TPathNode Nodes[GRID_NODES];
    std::uint32_t Generation = 0;
    int StartX = 0, StartY = 0;
    int FirstBlockX = 0, FirstBlockY = 0;
    // The speed bytes of the window's blocks; a block held in the cache stays in its slot during the search.
    const std::uint8_t* Blocks[WINDOW_BLOCKS][WINDOW_BLOCKS] = {};
};

TPathGrid::TPathGrid() {
    for (int x = -GRID_RANGE; x <= GRID_RANGE; ++x) {
        for (int y = -GRID_RANGE; y <= GRID_RANGE; ++y) {
            TPathNode& Node = Nodes[(x + GRID_RANGE) * GRID_SIZE + y + GRID_RANGE];
            Node.x = x;
            Node.y = y;
        }
    }
}

// The blocks are looked up in the order in which a field-by-field walk over the window, x outside and y inside,
// first reaches them, through the same checked field lookup: loading, the cache's order and every error come
// out as they would from that walk.
void TPathGrid::begin(int SearchStartX, int SearchStartY, int StartZ) {
    StartX = SearchStartX;
    StartY = SearchStartY;
    if (++Generation == 0) {
        for (TPathNode& Node : Nodes) Node.Generation = 0;
        Generation = 1;
    }
    const int FirstX = std::max(StartX - PATH_SEARCH_RANGE, 0), LastX = StartX + PATH_SEARCH_RANGE;
    const int FirstY = std::max(StartY - PATH_SEARCH_RANGE, 0), LastY = StartY + PATH_SEARCH_RANGE;
    FirstBlockX = FirstX / AUTOMAP_BLOCK_SIZE;
    FirstBlockY = FirstY / AUTOMAP_BLOCK_SIZE;
    // The walk's first field checks the floor even where it lies outside the world.
    IsAutomapFieldBlocked(StartX - PATH_SEARCH_RANGE, StartY - PATH_SEARCH_RANGE, StartZ);
    if (LastX < 0 || LastY < 0) return;
    for (int bx = FirstBlockX; bx <= LastX / AUTOMAP_BLOCK_SIZE; ++bx) {
        for (int by = FirstBlockY; by <= LastY / AUTOMAP_BLOCK_SIZE; ++by) {
            IsAutomapFieldBlocked(std::max(FirstX, bx * AUTOMAP_BLOCK_SIZE), std::max(FirstY, by * AUTOMAP_BLOCK_SIZE),
                                  StartZ);
            Blocks[bx - FirstBlockX][by - FirstBlockY] = GetAutomapBlock(bx, by, StartZ).Waypoints;
        }
    }
}

// The speed byte of a field inside the world; a block stores its fields x-major.
const std::uint8_t* TPathGrid::field(int AbsoluteX, int AbsoluteY) const {
    const std::uint8_t* Block =
        Blocks[AbsoluteX / AUTOMAP_BLOCK_SIZE - FirstBlockX][AbsoluteY / AUTOMAP_BLOCK_SIZE - FirstBlockY];
    return Block + AbsoluteX % AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE + AbsoluteY % AUTOMAP_BLOCK_SIZE;
}

// Fields left or above the world's origin read as blocked with speed 1, as the automap gives them.
constexpr int OUTSIDE_SPEED = 1;

int TPathGrid::speed(int x, int y) const {
    const int AbsoluteX = StartX + x, AbsoluteY = StartY + y;
    if (AbsoluteX < 0 || AbsoluteY < 0) return OUTSIDE_SPEED;
    return *field(AbsoluteX, AbsoluteY);
}

void TPathGrid::setUp(TPathNode& Node) {
    Node.Generation = Generation;
    Node.Length = INT_MAX;
    Node.Estimate = INT_MAX;
    Node.Sumlength = INT_MAX;
    Node.Predecessor = nullptr;
    Node.PosInHeap = 0;
    if (std::abs(Node.x) > PATH_SEARCH_RANGE || std::abs(Node.y) > PATH_SEARCH_RANGE) {
        Node.Blocked = true;
        Node.Waypoints = -1;
        return;
    }
    const int AbsoluteX = StartX + Node.x, AbsoluteY = StartY + Node.y;
    Node.Waypoints = speed(Node.x, Node.y);
    Node.Blocked = AbsoluteX < 0 || AbsoluteY < 0 || Node.Waypoints == AUTOMAP_SPEED_BLOCKED;
}

// Sixteen bytes at a time in one vector register.
int SmallestByte(const std::uint8_t* Bytes, int Count) {
    using TLanes = std::uint8_t __attribute__((vector_size(16)));
    TLanes Lanes;
    std::memset(&Lanes, UINT8_MAX, sizeof(Lanes));
    int i = 0;
    for (; i + static_cast<int>(sizeof(TLanes)) <= Count; i += sizeof(TLanes)) {
        TLanes Next;
        std::memcpy(&Next, Bytes + i, sizeof(Next));
        Lanes = Next < Lanes ? Next : Lanes;
    }
    std::uint8_t Smallest = UINT8_MAX;
    for (; i < Count; ++i) Smallest = std::min(Smallest, Bytes[i]);
    for (std::size_t Lane = 0; Lane < sizeof(TLanes); ++Lane) Smallest = std::min(Smallest, Lanes[Lane]);
    return Smallest;
}

// One run along each column of the window, as the blocks store a column contiguously.
int TPathGrid::smallestSpeed() const {
    int M = INT_MAX;
    for (int x = -PATH_SEARCH_RANGE; x <= PATH_SEARCH_RANGE; ++x) {
        const int AbsoluteX = StartX + x;
        int y = -PATH_SEARCH_RANGE;
        if (AbsoluteX < 0 || StartY + y < 0) M = std::min(M, OUTSIDE_SPEED);
        if (AbsoluteX < 0) continue;
        y = std::max(y, -StartY);
        while (y <= PATH_SEARCH_RANGE) {
            const int AbsoluteY = StartY + y;
            const int RunLength =
                std::min(PATH_SEARCH_RANGE - y + 1, AUTOMAP_BLOCK_SIZE - AbsoluteY % AUTOMAP_BLOCK_SIZE);
            const std::uint8_t* Run = field(AbsoluteX, AbsoluteY);
            M = std::min(M, SmallestByte(Run, RunLength));
            y += RunLength;
        }
    }
    return M;
}

// A binary min-heap counted from 1; every node in it knows its entry. The tie rules (equal keys are neither
// lifted nor sunk, the left child wins a tie) decide between equally cheap paths.
class TPathHeap {
public:
    void clear() { Entries = 0; }
    void insert(int Key, TPathNode* Node);
    TPathNode* pop();               // null when empty; the popped node keeps its PosInHeap until the caller clears it
    void update(int Pos, int Key);  // Key is never higher than the old one
    void swap(int PosA, int PosB);
    int entries() const { return Entries; }
    int smallestKey() const { return Heap[1].Key; }  // with at least one entry

private:
    struct TEntry {
        int Key = 0;
        TPathNode* Node = nullptr;
    };
    void siftUp(int p);
    void place(int Pos, const TEntry& Entry) {
        Heap[Pos] = Entry;
        Entry.Node->PosInHeap = Pos;
    }

    // A node is in the heap at most once, so the heap never holds more entries than the grid has nodes.
    TEntry Heap[GRID_NODES + 1];
    int Entries = 0;
};

void TPathHeap::insert(int Key, TPathNode* Node) try {
    Entries += 1;
    place(Entries, TEntry{Key, Node});
    siftUp(Entries);
}
PASS_ON(Key, Entries)

void TPathHeap::siftUp(int p) {
    while (p != 1) {
        const int Parent = p / 2;
        if (Heap[p].Key >= Heap[Parent].Key) return;
        swap(p, Parent);
        p = Parent;
    }
}

TPathNode* TPathHeap::pop() {
    if (Entries <= 0) return nullptr;
    TPathNode* Result = Heap[1].Node;
    const TEntry Last = Heap[Entries];
    int p = 1;
    int Child = 2;
    while (Child < Entries) {
        if (Child + 1 < Entries && Heap[Child + 1].Key < Heap[Child].Key) Child += 1;
        if (Last.Key <= Heap[Child].Key) break;
        place(p, Heap[Child]);
        p = Child;
        Child = 2 * p;
    }
    place(p, Last);
    Entries -= 1;
    return Result;
}

void TPathHeap::update(int Pos, int Key) try {
    CHECK_AS(Pos > 0 && Pos <= Entries, "Pos > 0 && Pos <= Entries", Pos, Entries);
    Heap[Pos].Key = Key;
    siftUp(Pos);
}
PASS_ON(Pos, Entries)

void TPathHeap::swap(int PosA, int PosB) try {
    CHECK_AS(PosA > 0 && PosA <= Entries, "PosA > 0 && PosA <= Entries", PosA, Entries);
    CHECK_AS(PosB > 0 && PosB <= Entries, "PosB > 0 && PosB <= Entries", PosB, Entries);
    const TEntry A = Heap[PosA];
    place(PosA, Heap[PosB]);
    place(PosB, A);
}
PASS_ON(PosA, PosB)

// Indexed by dy + 1 and dx + 1.
constexpr int STEP_CODES[3][3] = {
    {STEP_NORTHWEST, STEP_NORTH, STEP_NORTHEAST},
    {STEP_WEST, 0, STEP_EAST},
    {STEP_SOUTHWEST, STEP_SOUTH, STEP_SOUTHEAST},
};
int StepCode(int dx, int dy) { return STEP_CODES[dy + 1][dx + 1]; }

// Both live for the program, so that a search allocates nothing; searches run on the main thread only.
TPathGrid& SearchGrid() {
    static const auto Grid = std::make_unique<TPathGrid>();
    return *Grid;
}

TPathHeap& SearchHeap() {
    static const auto Heap = std::make_unique<TPathHeap>();
    return *Heap;
}

// Sets the grid up from the automap around the start and returns the smallest speed in the window, which makes
// the estimate a lower bound.
int PreparePathGrid(TPathGrid& Grid, int StartX, int StartY, int StartZ, int DestX, int DestY) {
    Grid.begin(StartX, StartY, StartZ);
    const int M = Grid.smallestSpeed();
    Grid.at(DestX - StartX, DestY - StartY).Length = 0;
    return M;
}

// The search runs backwards: Src is the field the forward step goes onto, and that step costs Src's speed, a
// diagonal one three times as much.
void RelaxPathNode(TPathNode* Src, TPathHeap& Heap, TPathNode* Dest, TPathNode* Start, int M, int Cost,
                   bool Diagonal) try {
    CHECK_AS(Src != nullptr, "Src != NULL");
    if (Diagonal) Cost += 2 * Src->Waypoints;
    if (Cost >= Dest->Length) return;
    Dest->Length = Cost;
    Dest->Predecessor = Src;
    // The start takes its path even when the automap shows the player's own field blocked.
    if (Dest == Start || Dest->Blocked) return;
    if (Dest->Estimate == INT_MAX) Dest->Estimate = M * (std::abs(Dest->x) + std::abs(Dest->y) - 1) + Dest->Waypoints;
    Dest->Sumlength = Dest->Estimate + Cost;
    if (Dest->PosInHeap != 0)
        Heap.update(Dest->PosInHeap, Dest->Sumlength);
    else
        Heap.insert(Dest->Sumlength, Dest);
}
PASS_ON(Dest->PosInHeap, Dest->Sumlength)

void ExpandPathNode(TPathHeap& Heap, int M, TPathGrid& Grid, TPathNode* Start) {
    TPathNode* Cur = Heap.pop();
    CHECK_AS(Cur != nullptr, "CurNode != NULL");
    Cur->PosInHeap = 0;
    const int Cost = Cur->Waypoints + Cur->Length;
    if (Cost >= Start->Length) return;
    for (int ddx = -1; ddx <= 1; ++ddx) {
        for (int ddy = -1; ddy <= 1; ++ddy) {
            if (ddx == 0 && ddy == 0) continue;
            if (Cur->x + ddx > PATH_SEARCH_RANGE || Cur->y + ddy > PATH_SEARCH_RANGE) continue;
            RelaxPathNode(Cur, Heap, &Grid.at(Cur->x + ddx, Cur->y + ddy), Start, M, Cost,
                          std::abs(ddx) + std::abs(ddy) != 1);
        }
    }
}

int SearchPath(int StartX, int StartY, int StartZ, int dx, int dy) {
    TPathGrid& Grid = SearchGrid();
    const int M = PreparePathGrid(Grid, StartX, StartY, StartZ, DestX, DestY);
    TPathHeap& Heap = SearchHeap();
    Heap.clear();
    TPathNode* Start = &Grid.at(0, 0);
    TPathNode* Destination = &Grid.at(dx, dy);
    Heap.insert(M * (std::abs(dx) + std::abs(dy) - 1) + Destination->Waypoints, Destination);
    // A key is the cost of the node's path so far plus a lower bound of the rest of the way to the start. Once no
    // key is below the start's cost, no path is left that could lower it or any cost along its path, and as only
    // a strictly cheaper path replaces a known one, emptying the heap would change nothing the caller sees.
    while (Heap.entries() > 0 && Heap.smallestKey() < Start->Length) ExpandPathNode(Heap, M, Grid, Start);
    TPathNode* Node = Start;
    if (Node->Length == INT_MAX) return PATH_NO_WAY;

    int PreviousX = 0, PreviousY = 0;
    int i = -1;
    for (;;) {
        if (!MustReach && Node == Destination && IsAutomapFieldBlocked(DestX, DestY, DestZ)) {
            Node = nullptr;
            break;
        }
        if (i >= 0) PlayerSteps[i] = StepCode(Node->x - PreviousX, Node->y - PreviousY);
        PreviousX = Node->x;
        PreviousY = Node->y;
        Node = Node->Predecessor;
        i += 1;
        if (i >= MAX_PLAYER_STEPS || Node == nullptr || std::abs(Node->x) > STEP_AREA_X ||
            std::abs(Node->y) > STEP_AREA_Y)
            break;
    }
    PlayerStepCount = i;
    if (i == 0) return PATH_NOTHING;
    return Node != nullptr ? PATH_PARTIAL : PATH_COMPLETE;
}

const char* TruthText(bool Value) { return Value ? "true" : "false"; }
}  // namespace

int FindPath(int StartX, int StartY, int StartZ) {
    try {
        if (DestZ < StartZ) return PATH_GO_UPSTAIRS;
        if (DestZ > StartZ) return PATH_GO_DOWNSTAIRS;
        // Differences taken wide: a destination of any value must come out as out of range, not overflow.
        const long long WideDX = static_cast<long long>(DestX) - StartX;
        const long long WideDY = static_cast<long long>(DestY) - StartY;
        if (std::llabs(WideDX) > PATH_SEARCH_RANGE || std::llabs(WideDY) > PATH_SEARCH_RANGE) return PATH_OUT_OF_RANGE;
        const int dx = static_cast<int>(WideDX), dy = static_cast<int>(WideDY);
        if (dx == 0 && dy == 0) return PATH_NOTHING;
        const bool Neighbour = std::abs(dx) + std::abs(dy) == 1;
        const bool DiagonalNeighbour = ForceDiagonal && std::abs(dx) == 1 && std::abs(dy) == 1;
        if (Neighbour || DiagonalNeighbour) {
            PlayerSteps[0] = StepCode(dx, dy);
            PlayerStepCount = 1;
            return PATH_COMPLETE;
        }
        return SearchPath(StartX, StartY, StartZ, dx, dy);
    } catch (PROGRAM_ERROR) {
        throw;
    } catch (const TMyException& Error) {
        std::ostringstream Text;
        Text << "Something failed  StartX: " << StartX << " StartY: " << StartY << " StartZ: " << StartZ
             << " DestX: " << DestX << " DestY: " << DestY << " DestZ: " << DestZ
             << " MustReach: " << TruthText(MustReach) << " ForceDiagonal: " << TruthText(ForceDiagonal) << ")";
        throw TMyException(__FILE__, __LINE__, Text.str(), "", 0, "", 0, Error);
    } catch (const std::exception& Error) {
        throw TMyException(__FILE__, __LINE__, "standard exception occurred", "StartX", StartX, "StartY", StartY,
                           std::string(Error.what()));
    }
}
