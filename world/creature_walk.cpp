#include "world/creature_walk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "foundation/clock.h"
#include "foundation/error.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/map_queries.h"
#include "world/object_types.h"
#include "world/path_finding.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/world_hooks.h"

double StepSpeedA = 0;
double StepSpeedB = 0;
double StepSpeedC = 0;
int StepBeat = 1;

namespace {
constexpr int CREATURE_WALK_FIELD_PIXELS = 32;
constexpr int DIAGONAL_WALK_FACTOR = 3;  // a diagonal step ends after three times the straight duration
constexpr int MILLISECONDS_PER_SECOND = 1000;

enum : int { DIRECTION_NORTH = 0, DIRECTION_EAST = 1, DIRECTION_SOUTH = 2, DIRECTION_WEST = 3 };

void ShowStatusMessage(const char* Text) try {
    CHECK(WorldHooks().ShowStatusMessage != nullptr);
    WorldHooks().ShowStatusMessage(Text);
}
PASS_ON()

// The border of the window that a known-blocked destination is tested in.
constexpr int VISIBLE_FIRST_COLUMN = 1, VISIBLE_LAST_COLUMN = 15;
constexpr int VISIBLE_FIRST_ROW = 1, VISIBLE_LAST_ROW = 11;

// Indexed by minus the result of FindPath.
constexpr const char* PATH_FAILURE_TEXTS[] = {
    nullptr, "First go upstairs.", "First go downstairs.", "Destination is out of range.", "There is no way.",
};

// A diagonal step faces east or west; no step leaves the direction as it was.
int DirectionOfStep(int dx, int dy, int Direction) {
    if (dx > 0) return DIRECTION_EAST;
    if (dx < 0) return DIRECTION_WEST;
    if (dy < 0) return DIRECTION_NORTH;
    if (dy > 0) return DIRECTION_SOUTH;
    return Direction;
}

bool IsPlayer(const TCreature& Creature) { return Creature.CreatureID != 0 && Creature.CreatureID == GetPlayerID(); }

TCreature* GetPlayerCreature() {
    const std::uint32_t ID = GetPlayerID();
    return ID == 0 ? nullptr : GetCreature(ID);
}

int NarrowToInt(long long Value) { return static_cast<int>(std::clamp<long long>(Value, INT_MIN, INT_MAX)); }

// Moves the offset linearly toward 0 so that it reaches 0 at the step's end; it never moves away from 0.
void MoveOffsetTowardZero(int& Offset, int StepDuration, long long Remaining, int StepPixels) {
    const long long Limit = Remaining * StepPixels;
    while (Offset > 0 && static_cast<long long>(Offset) * StepDuration > Limit) Offset -= 1;
    while (Offset < 0 && -static_cast<long long>(Offset) * StepDuration > Limit) Offset += 1;
}

// When MoveOffsetTowardZero moves Offset its next pixel: the first time whose remaining step time R gives
// |Offset| * StepDuration > R * StepPixels. Without a duration or pixels to go by, at once.
std::int64_t NextPixelTime(int Offset, int StepDuration, std::int64_t StepEndTime, int StepPixels) {
    if (Offset == 0) return INT64_MAX;
    if (StepDuration <= 0 || StepPixels <= 0) return INT64_MIN;
    const std::int64_t Spread = static_cast<std::int64_t>(std::abs(Offset)) * StepDuration;
    return StepEndTime - ((Spread + StepPixels - 1) / StepPixels - 1);
}
}  // namespace

std::int64_t GetNextWalkChange(const TCreature& Creature, std::int64_t FrameTime) {
    std::int64_t Next = std::min(NextPixelTime(Creature.WalkOffsetX, Creature.StepDuration, Creature.StepEndTime,
                                               Creature.StepPixelsX),
                                 NextPixelTime(Creature.WalkOffsetY, Creature.StepDuration, Creature.StepEndTime,
                                               Creature.StepPixelsY));
    // The moving frames are chosen while the frame time is before the step's end: a frame at or after it shows the
    // standing ones already (a diagonal step's walk lasts beyond its step).
    if (Creature.StepEndTime > FrameTime) Next = std::min(Next, Creature.StepEndTime);
    // The walk ends once the time is past its end and the offsets are 0. The player's step taken ahead of the server
    // looks the same whether its walk counts as ended or as waiting for the server's answer, which every pass
    // starts again until the answer comes.
    if (IsPlayer(Creature) && (PreWalkDX != 0 || PreWalkDY != 0)) return Next;
    return std::min(Next, Creature.WalkEndTime + 1);
}

int TCreature::getStepSpeed() const {
    const double s = Speed;
    if (-StepSpeedB >= s) return 0;
    const double Factor = std::trunc(StepSpeedA * std::log(s + StepSpeedB) + StepSpeedC + 0.5);
    // The three numbers come from the server: a factor that is no number counts as none, and one beyond the
    // range of int is held at its end rather than converted out of range.
    if (std::isnan(Factor)) return 0;
    return static_cast<int>(std::clamp(Factor, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void TCreature::startWalk(int dx, int dy, int GroundSpeed) {
    LookDirection = DirectionOfStep(dx, dy, LookDirection);
    if (GroundSpeed != 0 && IsPlayer(*this)) {
        if (dx == PreWalkDX && dy == PreWalkDY) {
            // The server confirms the step already running on screen.
            PreWalkDX = 0;
            PreWalkDY = 0;
            return;
        }
        PreWalkDX = 0;
        PreWalkDY = 0;
        PlayerStepIndex += 1;
    }
    WalkDirection = LookDirection;
    const long long Factor = std::max(getStepSpeed(), 1);
    // A beat of 0 from the server would divide by zero: it means no rounding, as a beat of 1 does.
    const long long Beat = std::max(StepBeat, 1);
    long long Duration = static_cast<long long>(GroundSpeed) * MILLISECONDS_PER_SECOND / Factor;
    Duration = (Duration + Beat - 1) / Beat * Beat;
    WalkOffsetX = -dx * CREATURE_WALK_FIELD_PIXELS;
    WalkOffsetY = -dy * CREATURE_WALK_FIELD_PIXELS;
    StepPixelsX = std::abs(dx) * CREATURE_WALK_FIELD_PIXELS;
    StepPixelsY = std::abs(dy) * CREATURE_WALK_FIELD_PIXELS;
    StepDuration = NarrowToInt(Duration);
    StepEndTime = GetMilliseconds() + Duration;
    const long long WalkDuration = dx != 0 && dy != 0 ? static_cast<long long>(GroundSpeed) * DIAGONAL_WALK_FACTOR *
                                                            MILLISECONDS_PER_SECOND / Factor
                                                      : Duration;
    WalkEndTime = GetMilliseconds() + WalkDuration;
    Walking = 1;
}

int TCreature::getWalkOffsetX() const {
    return WalkOffsetX + (IsPlayer(*this) ? CREATURE_WALK_FIELD_PIXELS * PreWalkDX : 0);
}

int TCreature::getWalkOffsetY() const {
    return WalkOffsetY + (IsPlayer(*this) ? CREATURE_WALK_FIELD_PIXELS * PreWalkDY : 0);
}

int TCreature::getDirection() const {
    if (IsPlayer(*this) && (PreWalkDX != 0 || PreWalkDY != 0)) return PreWalkDirection;
    return Walking != 0 ? WalkDirection : LookDirection;
}

bool UpdateCreatures() try {
    const long long Now = GetMilliseconds();
    for (int i = 0; i < MAX_CREATURES; ++i) {
        TCreature& Creature = Creatures[i];
        if (Creature.Walking == 0) continue;
        MoveOffsetTowardZero(Creature.WalkOffsetX, Creature.StepDuration, Creature.StepEndTime - Now,
                             Creature.StepPixelsX);
        MoveOffsetTowardZero(Creature.WalkOffsetY, Creature.StepDuration, Creature.StepEndTime - Now,
                             Creature.StepPixelsY);
        if (Creature.WalkOffsetX != 0 || Creature.WalkOffsetY != 0 || Creature.WalkEndTime >= Now) continue;
        Creature.Walking = 0;
        if (!IsPlayer(Creature)) continue;
        if (PlayerStepIndex < PlayerStepCount)
            StartPlayerPreWalk();
        else if (PlanPlayerPath() == 1)
            return true;
    }
    return false;
}
PASS_ON()

void StartPlayerPreWalk() try {
    if (PlayerStepIndex < 0 || PlayerStepIndex > PlayerStepCount - 1) ThrowInvalidPlayerStep(PlayerStepIndex);
    if (StopWalkRequested != 0 || GetPlayerHitPoints() == 0) return;
    TCreature* Player = GetPlayerCreature();
    if (Player == nullptr) return;
    if (PreWalkDX != 0 || PreWalkDY != 0) {
        // The next step waits for the server to confirm the pending one.
        Player->Walking = 1;
        return;
    }
    int dx = 0, dy = 0;
    DecodeStep(GetPlayerStep(PlayerStepIndex), dx, dy);
    const int rx = MAP_CENTER_RX + dx, ry = MAP_CENTER_RY + dy, rz = GetMapFloorOffset();
    const TObject Ground = GetFirstMapObject(rx, ry, rz);
    if (Ground.Type == EMPTY_ITEM || !GetObjectFlag(Ground.Type, BANK)) return;
    const int Walkability = GetFieldWalkability(rx, ry, rz, false);
    if (Walkability == FIELD_BLOCKED) return;
    // At most one level up.
    if (GetFieldHeight(rx, ry, rz) > GetFieldHeight(MAP_CENTER_RX, MAP_CENTER_RY, rz) + 1) return;
    if (Walkability != FIELD_FREE) return;
    Player->startWalk(dx, dy, GetBankWaypoints(Ground.Type));
    PreWalkDX = dx;
    PreWalkDY = dy;
    PreWalkDirection = DirectionOfStep(dx, dy, PreWalkDirection);
}
PASS_ON(PlayerStepIndex, PlayerStepCount)

int PlanPlayerPath() try {
    PlayerStepCount = 0;
    StepQueueOrigin = STEPQUEUE_PLANNING_BEGUN;
    StopWalkRequested = 0;
    if (DestX == 0) return 0;
    if (std::abs(PreWalkDX) + std::abs(PreWalkDY) > 1) {
        // A diagonal step is still pending; the plan is made when it ends.
        TCreature* Player = GetPlayerCreature();
        if (Player != nullptr) Player->Walking = 1;
        return 0;
    }
    int CenterX = 0, CenterY = 0, CenterZ = 0;
    GetMapCenter(CenterX, CenterY, CenterZ);
    const int Result = FindPath(CenterX + PreWalkDX, CenterY + PreWalkDY, CenterZ);
    if (PlayerStepCount != 0) {
        StepQueueOrigin = STEPQUEUE_PLANNED;
        if (Result != PATH_PARTIAL) DestX = 0;
    }
    if (Result > 0) {
        PlayerStepIndex = 0;
        StartPlayerPreWalk();
        return 1;
    }
    if (Result < 0) {
        // A walk that cannot be found ends here, so that asking for the same field again searches again.
        DestX = 0;
        ShowStatusMessage(PATH_FAILURE_TEXTS[-Result]);
    }
    return 0;
}
PASS_ON(DestX, DestY)

int StartAutoWalk(int x, int y, int z, bool Reach, bool Diagonal) try {
    if (x == DestX && y == DestY && z == DestZ) return AUTOWALK_NOTHING;
    int CenterX = 0, CenterY = 0, CenterZ = 0;
    GetMapCenter(CenterX, CenterY, CenterZ);
    if (x == CenterX + PreWalkDX && y == CenterY + PreWalkDY && z == CenterZ) return AUTOWALK_NOTHING;
    DestX = x;
    DestY = y;
    DestZ = z;
    MustReach = Reach ? 1 : 0;
    ForceDiagonal = Diagonal ? 1 : 0;
    int rx = x, ry = y, rz = z;
    AbsoluteToWindow(rx, ry, rz);
    const bool Visible = In(rx, VISIBLE_FIRST_COLUMN, VISIBLE_LAST_COLUMN) &&
                         In(ry, VISIBLE_FIRST_ROW, VISIBLE_LAST_ROW) && rz == GetMapFloorOffset() &&
                         !(rx == MAP_CENTER_RX && ry == MAP_CENTER_RY);
    if (Visible && GetFieldWalkability(rx, ry, rz, true) == FIELD_BLOCKED) {
        ShowStatusMessage("Sorry, not possible.");
        DestX = 0;
        return AUTOWALK_NOTHING;
    }
    // The new destination waits until the server has answered the stop.
    if (StopWalkRequested != 0) return AUTOWALK_NOTHING;
    if (PlayerStepCount == 0) return PlanPlayerPath();
    if (PlayerStepIndex < PlayerStepCount) {
        StopWalkRequested = 1;
        return AUTOWALK_STOP_FIRST;
    }
    return AUTOWALK_NOTHING;
}
PASS_ON(x, y)

void StopPlayerWalk() try {
    ClearPlayerStepQueue();
    PreWalkDX = 0;
    PreWalkDY = 0;
    TCreature* Player = GetPlayerCreature();
    if (Player == nullptr) return;
    Player->WalkDirection = Player->LookDirection;
    Player->Walking = 0;
    Player->WalkOffsetX = 0;
    Player->WalkOffsetY = 0;
}
PASS_ON()

bool TurnPlayer(int NewDirection) try {
    PlayerStepCount = 0;
    StepQueueOrigin = STEPQUEUE_SNAPBACK;
    TCreature* Player = GetPlayerCreature();
    if (Player == nullptr) {
        PreWalkDX = 0;
        PreWalkDY = 0;
        return false;
    }
    Player->LookDirection = NewDirection;
    // Without a pending pre-walk a running step is the server's own.
    if (PreWalkDX == 0 && PreWalkDY == 0 && Player->Walking != 0) return false;
    // Drops the pending pre-walk and starts a step of no length that the next pass ends.
    Player->startWalk(0, 0, -1);
    return PlanPlayerPath() == 1;
}
PASS_ON(NewDirection)
