#include "app/game_screen.h"

#include "foundation/error.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/light.h"
#include "world/map.h"
#include "world/player.h"

void ResetGameScreen() try {
    const std::uint32_t KeptPlayerID = PlayerID;
    ClearMap();
    ClearCreatures();
    PlayerID = KeptPlayerID;
    StopPlayerWalk();
    SetAmbientLight(-1, 0);
}
PASS_ON()
