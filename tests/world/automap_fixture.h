// An automap kept in a private user folder, a small object-type file with grounds, a wall, an obstacle and a
// raised field, and the map window centred on the player's record, set up afresh for each test.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/paths.h"
#include "tests/support/support.h"
#include "tests/world/dat_bytes.h"
#include "tests/world/recorded_hooks.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"
#include "world/player_walk.h"

enum : int {
    FLOOR_TILE = 100,   // ground of speed 100, automap colour 30
    ROAD_TILE = 101,    // ground of speed 150
    MUD_TILE = 102,     // ground of speed 300, more than the automap holds
    WALL_TILE = 103,    // blocks the field (flag 12), automap colour 86
    BARREL_TILE = 104,  // to be avoided (flag 16)
    STEP_TILE = 105,    // raises the field (HEIGHT)
    LAST_TEST_TILE = 105,
};

constexpr std::uint8_t FLOOR_COLOUR = 30;
constexpr std::uint8_t WALL_COLOUR = 86;
constexpr std::uint32_t PLAYER_CREATURE = 0x10000001;
constexpr int CENTER_X = 1000, CENTER_Y = 1000, CENTER_Z = 7;

inline void SaveAutomapTestTypes(const std::string& Path) {
    constexpr int BLOCKING = 12, AVOIDED = 16;
    TDatBytes Dat;
    Dat.header(LAST_TEST_TILE);
    auto Item = [&Dat](std::vector<int> FlagBytes) {
        for (int Byte : FlagBytes) Dat.byte(Byte);
        Dat.plain();
    };
    Item({BANK, 100, 0, AUTOMAP, FLOOR_COLOUR, 0});
    Item({BANK, 150, 0});
    Item({BANK, 300 & 0xFF, 300 >> 8});
    Item({BLOCKING, AUTOMAP, WALL_COLOUR, 0});
    Item({AVOIDED});
    Item({HEIGHT, 8, 0});
    Dat.plainRest();
    Dat.save(Path);
}

class TAutomapTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitPaths(Folder.path());
        SaveAutomapTestTypes(Folder.file("types.dat"));
        LoadObjectTypes(Folder.file("types.dat").c_str());
        InitMap();
        MapCenterX = CENTER_X, MapCenterY = CENTER_Y, MapCenterZ = CENTER_Z;
        ClearRecordedHooks();
        for (int i = 0; i < MAX_CREATURES; ++i) Creatures[i] = TCreature();  // no step left running
        ClearCreatures();
    }

    void TearDown() override {
        SetCreatureRemoval(nullptr);
        ClearMap();
        FreeObjectTypes();
    }

    // The notices the automap gave for the server-messages tab.
    static std::vector<std::string> Notices() { return RecordedNotices(); }

    static std::uint8_t& Speed(int x, int y, int z) {
        return GetAutomapBlock(x / 256, y / 256, z).Waypoints[x % 256 * 256 + y % 256];
    }

    // Speeds around the map centre, relative to it, both ends included.
    static void FillSpeeds(int FromX, int FromY, int ToX, int ToY, std::uint8_t Value) {
        for (int x = FromX; x <= ToX; ++x)
            for (int y = FromY; y <= ToY; ++y) Speed(CENTER_X + x, CENTER_Y + y, CENTER_Z) = Value;
    }

    // The player's floor of the window covered with floor tiles, the player standing in the middle, and every
    // field recorded in the automap.
    void BuildPlayerFloor() {
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) AppendMapObject(rx, ry, 0, TObject(FLOOR_TILE));
        PlayerID = PLAYER_CREATURE;
        TCreature* Player = ReplaceCreature(0, PLAYER_CREATURE);
        Player->setPosition(CENTER_X, CENTER_Y, CENTER_Z);
        Player->Speed = 1;
        AppendMapObject(MAP_CENTER_RX, MAP_CENTER_RY, 0, TObject(CREATURE, PLAYER_CREATURE));
        SetPlayerHitPoints(100);
        RecordFloor();
    }

    static void RecordFloor() {
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) UpdateAutomap(rx, ry);
    }

    static TCreature& Player() { return *GetCreature(PLAYER_CREATURE); }

    TTemporaryFolder Folder;
};
