#include "world/path_finding.h"

#include <climits>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

#include "foundation/container.h"
#include "foundation/error.h"
#include "world/automap.h"
#include "world/player_walk.h"

namespace {
// The grid reaches one field beyond the search range: that ring stays blocked and is never expanded.
constexpr int GRID_RANGE = PATH_SEARCH_RANGE + 1;
constexpr int GRID_SIZE = 2 * GRID_RANGE + 1;
// The steps written reach at most this far from the start.
constexpr int STEP_AREA_X = 8;
constexpr int STEP_AREA_Y = 6;
constexpr int HEAP_BLOCK = 800;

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
};

using TPathGrid = TRangeMatrix<TPathNode>;

// A binary min-heap counted from 1; every node in it knows its entry. The tie rules (equal keys are neither
// lifted nor sunk, the left child wins a tie) decide between equally cheap paths.
class TPathHeap {
public:
    void insert(int Key, TPathNode* Node);
    TPathNode* pop();               // null when empty; the popped node keeps its PosInHeap until the caller clears it
    void update(int Pos, int Key);  // Key is never higher than the old one
    void swap(int PosA, int PosB);
    int entries() const { return Entries; }

private:
    struct TEntry {
        int Key = 0;
        TPathNode* Node = nullptr;
    };
    void siftUp(int p);
    void place(int Pos, const TEntry& Entry);

    TDynamicArray<TEntry> Heap{1, HEAP_BLOCK, HEAP_BLOCK};
    int Entries = 0;
};

void TPathHeap::place(int Pos, const TEntry& Entry) {
    Heap.at(Pos) = Entry;
    Entry.Node->PosInHeap = Pos;
}

void TPathHeap::insert(int Key, TPathNode* Node) try {
    Entries += 1;
    place(Entries, TEntry{Key, Node});
    siftUp(Entries);
}
PASS_ON(Key, Entries)

void TPathHeap::siftUp(int p) {
    while (p != 1) {
        const int Parent = p / 2;
        if (Heap.at(p).Key >= Heap.at(Parent).Key) return;
        swap(p, Parent);
        p = Parent;
    }
}

TPathNode* TPathHeap::pop() try {
    if (Entries <= 0) return nullptr;
    TPathNode* Result = Heap.at(1).Node;
    const TEntry Last = Heap.at(Entries);
    int p = 1;
    int Child = 2;
    while (Child < Entries) {
        if (Child + 1 < Entries && Heap.at(Child + 1).Key < Heap.at(Child).Key) Child += 1;
        if (Last.Key <= Heap.at(Child).Key) break;
        place(p, Heap.at(Child));
        p = Child;
        Child = 2 * p;
    }
    place(p, Last);
    Entries -= 1;
    return Result;
}
PASS_ON(Entries)

void TPathHeap::update(int Pos, int Key) try {
    CHECK_AS(Pos > 0 && Pos <= Entries, "Pos > 0 && Pos <= Entries", Pos, Entries);
    Heap.at(Pos).Key = Key;
    siftUp(Pos);
}
PASS_ON(Pos, Entries)

void TPathHeap::swap(int PosA, int PosB) try {
    CHECK_AS(PosA > 0 && PosA <= Entries, "PosA > 0 && PosA <= Entries", PosA, Entries);
    CHECK_AS(PosB > 0 && PosB <= Entries, "PosB > 0 && PosB <= Entries", PosB, Entries);
    const TEntry A = Heap.at(PosA);
    place(PosA, Heap.at(PosB));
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

// Fills the grid from the automap around the start and returns the smallest speed in it, which makes the
// estimate a lower bound.
int PreparePathGrid(TPathGrid& Grid, int StartX, int StartY, int StartZ, int DestX, int DestY) {
    int M = INT_MAX;
    for (int x = -PATH_SEARCH_RANGE; x <= PATH_SEARCH_RANGE; ++x) {
        for (int y = -PATH_SEARCH_RANGE; y <= PATH_SEARCH_RANGE; ++y) {
            TPathNode& Node = Grid.at(x, y);
            Node.Blocked = IsAutomapFieldBlocked(StartX + x, StartY + y, StartZ);
            Node.Waypoints = GetAutomapFieldSpeed(StartX + x, StartY + y, StartZ);
            if (Node.Waypoints < M) M = Node.Waypoints;
            Node.x = x;
            Node.y = y;
        }
    }
    for (int y = -GRID_RANGE; y <= GRID_RANGE; ++y) {
        for (int x : {-GRID_RANGE, GRID_RANGE}) {
            Grid.at(x, y).x = x;
            Grid.at(x, y).y = y;
        }
    }
    for (int x = -PATH_SEARCH_RANGE; x <= PATH_SEARCH_RANGE; ++x) {
        for (int y : {-GRID_RANGE, GRID_RANGE}) {
            Grid.at(x, y).x = x;
            Grid.at(x, y).y = y;
        }
    }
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

void ExpandPathNode(TPathHeap& Heap, int M, TPathGrid& Grid) {
    TPathNode* Cur = Heap.pop();
    CHECK_AS(Cur != nullptr, "CurNode != NULL");
    Cur->PosInHeap = 0;
    TPathNode* Start = &Grid.at(0, 0);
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
    TPathGrid Grid(-GRID_RANGE, -GRID_RANGE, GRID_SIZE, GRID_SIZE);
    const int M = PreparePathGrid(Grid, StartX, StartY, StartZ, DestX, DestY);
    TPathHeap Heap;
    TPathNode* Destination = &Grid.at(dx, dy);
    Heap.insert(M * (std::abs(dx) + std::abs(dy) - 1) + Destination->Waypoints, Destination);
    while (Heap.entries() > 0) ExpandPathNode(Heap, M, Grid);
    TPathNode* Node = &Grid.at(0, 0);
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
