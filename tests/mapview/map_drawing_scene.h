// A map window over a small object-type file of its own, drawn through the recording engine: the player on the
// centre field of the surface floor, fields and creatures placed by window coordinates, fixed font metrics.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "mapview/map_window.h"
#include "tests/gui/skin_scene.h"
#include "world/creature.h"

// Item types, one per drawing rule.
enum : int {
    SCENE_GROUND = 100,
    SCENE_OPAQUE_GROUND = 101,       // flag 31
    SCENE_SEE_THROUGH_GROUND = 102,  // flag 23
    SCENE_WALL = 103,                // flag 2
    SCENE_KEEPS_FLOORS = 104,        // flag 14
    SCENE_RAISER = 105,              // elevation 10
    SCENE_LAMP = 106,                // light of radius 3
    SCENE_ON_TOP = 107,              // flag 3
    SCENE_DISPLACED = 108,           // displacement (8, 8)
    SCENE_OVERLAPPING = 109,         // flag 27: reaches into the fields to its left and above
    SCENE_FLICKERING = 110,          // two phases of 100 ms, each instance on its own
    SCENE_LAST_ITEM = 110,
};
// Outfits: one facing all four ways with three add-on rows and a mount row, one with a single direction, one facing
// all four ways without pictures of its wearer mounted, and one that moves while it stands (two phases of 100 ms).
enum : int {
    SCENE_OUTFIT = 1,
    SCENE_ONE_WAY_OUTFIT = 2,
    SCENE_UNMOUNTED_OUTFIT = 3,
    SCENE_IDLING_OUTFIT = 4,
    SCENE_OUTFITS = 4
};

constexpr std::uint32_t SCENE_PLAYER_ID = 0x10000001;
constexpr std::uint32_t SCENE_MONSTER_ID = 0x40000001;
constexpr int SCENE_WINDOW_X = 10;  // where the map window is drawn on the screen surface
constexpr int SCENE_WINDOW_Y = 20;

class TMapDrawingScene : public SkinScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // The creature stands on window field (rx, ry) of floor rz, seen, healthy, in SCENE_OUTFIT.
    TCreature& addCreature(std::uint32_t ID, int rx, int ry, int rz = 0);
    // Appends an object to a field, bottom first.
    static void put(int rx, int ry, int rz, int Type);
    // One frame of the map window at (SCENE_WINDOW_X, SCENE_WINDOW_Y); answers the calls it recorded.
    std::vector<TDrawCall> drawFrame();
    static std::vector<TDrawCall> callsOf(const std::vector<TDrawCall>& Calls, EDrawCall Kind, int Surface);

    std::unique_ptr<CMapWindow> Window;
    TCreature* Player = nullptr;
    TTemporaryFolder Folder;
};
