#include "net/player_handlers.h"

#include "foundation/error.h"
#include "net/frame.h"
#include "net/client_messages.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/player.h"
#include "world/player_walk.h"

namespace {
constexpr int LAST_DIRECTION = 3;  // north, east, south, west

struct TPosition {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const TPosition&, const TPosition&) = default;
};

int SnapbackCount = 0;
TPosition LastSnapback;

// Where the player would stand once the server had confirmed the steps taken ahead of it.
TPosition PredictedPlayerPosition() {
    const TCreature* Player = GetCreature(GetPlayerID());
    if (Player == nullptr) return {PreWalkDX, PreWalkDY, 0};
    return {Player->PosX + PreWalkDX, Player->PosY + PreWalkDY, Player->PosZ};
}

// A walk that keeps running into the same refusal is given up, with whatever the player was doing.
void CountSnapback() {
    const TPosition Position = PredictedPlayerPosition();
    SnapbackCount = Position == LastSnapback ? SnapbackCount + 1 : 1;
    LastSnapback = Position;
    if (SnapbackCount < SNAPBACK_LIMIT) return;
    ClearPlayerStepQueue();
    AttackTargetID = 0;
    FollowTargetID = 0;
    SendCancel();
    SnapbackCount = 0;
}
}  // namespace

// 181: u8 Direction
void ReceiveSnapback() try {
    const int Direction = GetByte();
    CHECK(In(Direction, 0, LAST_DIRECTION), Direction);
    CountSnapback();
    if (TurnPlayer(Direction)) SendGoPath();
}
PASS_ON()

int GetSnapbackCount() { return SnapbackCount; }
