// The test server's small world: fields with their object stacks, built from the forge's object types, and the
// creatures on it (the player, a few monsters and an NPC).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

struct TDemoObject {
    int Type = 0;
    int Data = 0;  // count or liquid, for the types that carry one
};

struct TDemoCreature {
    std::uint32_t ID = 0;
    std::string Name;
    int x = 0, y = 0, z = 0;
    int Direction = 2;  // 0 north, 1 east, 2 south, 3 west
    int Outfit = 0;
    int Colours[4] = {};
    int Addons = 0;
    int Health = 100;
    int Speed = 220;
    int CreatureType = 0;  // 0 player, 1 monster, 2 NPC
    int LightBrightness = 0, LightColour = 0;
};

constexpr int DEMO_ORIGIN_X = 1000;
constexpr int DEMO_ORIGIN_Y = 1000;
constexpr int DEMO_GROUND_FLOOR = 7;
constexpr int DEMO_WIDTH = 40;
constexpr int DEMO_HEIGHT = 30;

constexpr std::uint32_t DEMO_PLAYER_ID = 0x10000001;
constexpr std::uint32_t DEMO_FIRST_MONSTER_ID = 0x40000001;
constexpr int DEMO_START_X = DEMO_ORIGIN_X + 12;
constexpr int DEMO_START_Y = DEMO_ORIGIN_Y + 12;
// Bob, a player the server plays, who stands near the start and takes any trade offered to him.
constexpr std::uint32_t DEMO_BOB_ID = 0x10000002;
constexpr int DEMO_BOB_X = DEMO_START_X - 2;
constexpr int DEMO_BOB_Y = DEMO_START_Y - 1;
// The book on the grass north of the road just out of view at the start, and the letter west of it.
constexpr int DEMO_BOOK_X = DEMO_START_X - 8;
constexpr int DEMO_BOOK_Y = DEMO_START_Y - 3;

class TDemoMap {
public:
    // An empty stack for a field outside the world.
    const std::vector<TDemoObject>& field(int x, int y, int z) const;
    std::vector<TDemoObject>& field(int x, int y, int z);
    // A ground, nothing in the way and no creature on it.
    bool walkable(int x, int y, int z) const;
    TDemoCreature* creature(std::uint32_t ID);
    const TDemoCreature* creatureAt(int x, int y, int z) const;
    std::vector<TDemoCreature>& creatures() { return Creatures; }
    const std::vector<TDemoCreature>& creatures() const { return Creatures; }

    void put(int x, int y, int z, TDemoObject Object);
    void addCreature(const TDemoCreature& Creature) { Creatures.push_back(Creature); }

private:
    std::map<std::tuple<int, int, int>, std::vector<TDemoObject>> Fields;
    std::vector<TDemoCreature> Creatures;
};

// Grass with a road, a pond, a wall round a house with stairs, trees, the player at the start field, three
// monsters, an NPC and Bob.
TDemoMap BuildDemoMap(const std::string& PlayerName);

// The name the forge gives an item type, empty for an unknown one.
std::string DemoTypeName(int Type);

// What the object data on the wire holds for a type, after its mark byte.
bool DemoTypeHasData(int Type);
bool DemoTypeIsAnimated(int Type);
bool DemoTypeIsGround(int Type);
// A ground or an item of the layers below the creatures.
bool DemoTypeIsLayered(int Type);
int DemoGroundWaypoints(int Type);
bool DemoTypeBlocks(int Type);
