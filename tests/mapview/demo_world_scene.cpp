/*
 * Copies a freshly built demo map into the client's global map window and creature list. The
 * centre is set before the fields are read, because the conversions between window and absolute
 * coordinates depend on it. Objects go in first, then creatures are appended to the same fields.
 */
#include "tests/mapview/demo_world_scene.h"

#include "foundation/text.h"
#include "tools/testserver/demo_map.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

void FillMapWindowFromDemoWorld(bool Animated) {
    const TDemoMap World = BuildDemoMap("Aldric");
    InitMapWindow();
    MapCenterX = DEMO_START_X, MapCenterY = DEMO_START_Y, MapCenterZ = DEMO_GROUND_FLOOR;
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
                // Copies, because WindowToAbsolute overwrites its arguments while rx, ry and rz
                // are still needed for appending.
                int x = rx, y = ry, z = rz;
                WindowToAbsolute(x, y, z);
                for (const TDemoObject& Demo : World.field(x, y, z)) {
                    TObject Object(Demo.Type, Demo.Data);
                    if (Animated && GetObjectAnimation(Demo.Type))
                        Object.setAnimation(GetObjectAnimation(Demo.Type), false);
                    AppendMapObject(rx, ry, rz, Object);
                }
            }
    ClearCreatures();
    for (const TDemoCreature& Demo : World.creatures()) {
        int rx = Demo.x, ry = Demo.y, rz = Demo.z;
        AbsoluteToWindow(rx, ry, rz);
        // Creatures outside the window get no entry at all, and their coordinates would be out of
        // range for the map.
        if (rx < 0 || rx >= MAPSIZE_X || ry < 0 || ry >= MAPSIZE_Y || rz < 0 || rz >= MAPSIZE_Z) continue;
        TCreature& Creature = *ReplaceCreature(0, Demo.ID);
        CopyBounded(Creature.Name, Demo.Name.c_str(), sizeof(Creature.Name));
        Creature.setPosition(Demo.x, Demo.y, Demo.z);
        Creature.LookDirection = Demo.Direction;
        Creature.OutfitType = Demo.Outfit;
        for (int i = 0; i < 4; ++i) Creature.OutfitData[i] = Demo.Colours[i];
        Creature.Addons = Demo.Addons;
        Creature.HealthPercent = Demo.Health;
        Creature.CreatureType = Demo.CreatureType;
        Creature.LightIntensity = Demo.LightBrightness;
        Creature.LightColor = Demo.LightColour;
        Creature.OnMap = 1;
        if (Animated) Creature.OutfitAnimations.rebuild(Demo.Outfit);
        // The field holds just the creature's ID; its looks and state stay in the creature list.
        AppendMapObject(rx, ry, rz, TObject(CREATURE, static_cast<int>(Demo.ID)));
    }
    PlayerID = DEMO_PLAYER_ID;
}

void ClearDemoWorld() {
    ClearCreatures();
    PlayerID = 0;
    ClearMap();
}
