/*
 * Builds the small world the demo plays in and answers what an item type is and does. BuildDemoMap
 * lays grounds first, then puts objects on them and adds the creatures; the map keeps each field
 * as a stack of objects whose front is its ground. The type questions look into one data set, made
 * on first use, through FindFlag or the item table. walkable joins both sides: the field's stack,
 * the flags of its types and the creatures' places.
 */
#include "tools/testserver/demo_map.h"

#include <algorithm>

#include "tools/forge/demo_types.h"
#include "tools/forge/demo_world.h"

namespace {
// The wisp glows pale blue.
constexpr int WISP_LIGHT_RADIUS = 3;
// Three base-six digits, 3, 4 and 5, packed into one number: 108 + 24 + 5 = 137.
constexpr int WISP_LIGHT_COLOUR = 3 * 36 + 4 * 6 + 5;

// The set is built on the first call and lives until the program ends, so pointers into it, as
// FindFlag returns, stay valid.
const TForgeDataSet& DataSet() {
    static const TForgeDataSet Set = DemoDataSet();
    return Set;
}

// Null means either an unknown type or a known type without the flag; the callers treat both
// alike.
const TForgeFlag* FindFlag(int Type, EForgeFlag Code) {
    const auto Entry = DataSet().Items.find(Type);
    if (Entry == DataSet().Items.end()) return nullptr;
    for (const TForgeFlag& Flag : Entry->second.Flags) {
        if (Flag.Code == Code) return &Flag;
    }
    return nullptr;
}

bool HasFlag(int Type, EForgeFlag Code) { return FindFlag(Type, Code) != nullptr; }

// Both corners are included. The stack is cleared, so a later fill replaces an earlier ground and
// anything already put there is lost; fill before putting objects.
void FillGround(TDemoMap& Map, int x0, int y0, int x1, int y1, int Ground) {
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            auto& Stack = Map.field(x, y, DEMO_GROUND_FLOOR);
            Stack.clear();
            Stack.push_back({Ground, 0});
        }
    }
}

// A storey with its walls over the house, and the roof above it.
void BuildUpperFloor(TDemoMap& Map, int x0, int y0, int x1, int y1) {
    // Floor numbers fall going up: ground 7, storey 6, roof 5.
    const int Storey = DEMO_GROUND_FLOOR - 1, Roof = DEMO_GROUND_FLOOR - 2;
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            Map.put(x, y, Storey, {DEMO_STONE_FLOOR, 0});
            Map.put(x, y, Roof, {DEMO_ROOF, 0});
        }
        Map.put(x, y0, Storey, {DEMO_WALL_HORIZONTAL, 0});
        Map.put(x, y1, Storey, {DEMO_WALL_HORIZONTAL, 0});
    }
    // The corners already have horizontal walls, so the side walls leave out y0 and y1.
    for (int y = y0 + 1; y < y1; ++y) {
        Map.put(x0, y, Storey, {DEMO_WALL_VERTICAL, 0});
        Map.put(x1, y, Storey, {DEMO_WALL_VERTICAL, 0});
    }
}

void BuildHouse(TDemoMap& Map, int x0, int y0, int x1, int y1) {
    FillGround(Map, x0, y0, x1, y1, DEMO_STONE_FLOOR);
    const int z = DEMO_GROUND_FLOOR;
    for (int x = x0; x <= x1; ++x) {
        Map.put(x, y0, z, {DEMO_WALL_HORIZONTAL, 0});
        // For the house from x 1024 to 1032 the gap is at 1028.
        if (x != (x0 + x1) / 2) Map.put(x, y1, z, {DEMO_WALL_HORIZONTAL, 0});  // the door
    }
    for (int y = y0 + 1; y < y1; ++y) {
        Map.put(x0, y, z, {DEMO_WALL_VERTICAL, 0});
        Map.put(x1, y, z, {DEMO_WALL_VERTICAL, 0});
    }
    Map.put(x0 + 1, y0, z, {DEMO_WALL_TORCH, 0});
    Map.put(x0 + 2, y0 + 2, z, {DEMO_STAIRS_DOWN, 0});
    Map.put(x1 - 2, y0 + 2, z, {DEMO_TABLE, 0});
    // put only appends, so the candle must follow the table to lie on top of it.
    Map.put(x1 - 2, y0 + 2, z, {DEMO_CANDLE, 0});
    Map.put(x1 - 3, y0 + 2, z, {DEMO_CHAIR, 0});
    Map.put(x1 - 1, y1 - 1, z, {DEMO_CHEST, 0});
    // The cellar under the stairs.
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) Map.put(x, y, z + 1, {DEMO_STONE_FLOOR, 0});
    }
    Map.put(x0 + 2, y0 + 2, z + 1, {DEMO_LADDER_UP, 0});
    BuildUpperFloor(Map, x0, y0, x1, y1);
}

// Gives type 1 and a speed of 120 instead of the default 220; the guide is made here too and then
// changed to type 2.
TDemoCreature Monster(std::uint32_t ID, const char* Name, int x, int y, int Outfit) {
    TDemoCreature Creature;
    Creature.ID = ID;
    Creature.Name = Name;
    Creature.x = x;
    Creature.y = y;
    Creature.z = DEMO_GROUND_FLOOR;
    Creature.Outfit = Outfit;
    Creature.CreatureType = 1;
    Creature.Speed = 120;
    return Creature;
}
}  // namespace

const std::vector<TDemoObject>& TDemoMap::field(int x, int y, int z) const {
    // One shared empty stack stands for every missing field, so a lookup through a const map adds
    // no entry.
    static const std::vector<TDemoObject> Nothing;
    const auto Entry = Fields.find({x, y, z});
    return Entry == Fields.end() ? Nothing : Entry->second;
}

// A missing field is created empty here. That changes no answer, since an empty stack and a
// missing one read alike.
std::vector<TDemoObject>& TDemoMap::field(int x, int y, int z) { return Fields[{x, y, z}]; }

// Nothing sorts the stack: the ground has to be put first, as walkable looks for it at the front.
void TDemoMap::put(int x, int y, int z, TDemoObject Object) { field(x, y, z).push_back(Object); }

bool TDemoMap::walkable(int x, int y, int z) const {
    const auto& Stack = field(x, y, z);
    if (Stack.empty() || !DemoTypeIsGround(Stack.front().Type)) return false;
    if (std::any_of(Stack.begin(), Stack.end(), [](const TDemoObject& Object) { return DemoTypeBlocks(Object.Type); }))
        return false;
    // A creature blocks its own field too, and this keeps two creatures from stepping onto one
    // field.
    return creatureAt(x, y, z) == nullptr;
}

// The pointer goes into the vector, so adding a creature can invalidate it; null when the ID is
// unknown.
TDemoCreature* TDemoMap::creature(std::uint32_t ID) {
    for (TDemoCreature& Creature : Creatures) {
        if (Creature.ID == ID) return &Creature;
    }
    return nullptr;
}

const TDemoCreature* TDemoMap::creatureAt(int x, int y, int z) const {
    for (const TDemoCreature& Creature : Creatures) {
        if (Creature.x == x && Creature.y == y && Creature.z == z) return &Creature;
    }
    return nullptr;
}

bool DemoTypeHasData(int Type) {
    return HasFlag(Type, FLAG_CUMULATIVE) || HasFlag(Type, FLAG_LIQUID_CONTAINER) || HasFlag(Type, FLAG_LIQUID_POOL);
}

bool DemoTypeIsAnimated(int Type) {
    const auto Entry = DataSet().Items.find(Type);
    if (Entry == DataSet().Items.end()) return false;
    // Only frame group 0 counts, and a single phase is a still picture.
    const auto Group = Entry->second.FrameGroups.find(0);
    return Group != Entry->second.FrameGroups.end() && Group->second.Phases >= 2;
}

std::string DemoTypeName(int Type) {
    const auto Entry = DataSet().Items.find(Type);
    return Entry == DataSet().Items.end() ? std::string() : Entry->second.Name;
}

bool DemoTypeIsGround(int Type) { return HasFlag(Type, FLAG_BANK); }

bool DemoTypeIsLayered(int Type) {
    return HasFlag(Type, FLAG_BANK) || HasFlag(Type, FLAG_CLIP) || HasFlag(Type, FLAG_BOTTOM) ||
           HasFlag(Type, FLAG_TOP);
}

// The first word of the ground flag; 0 for types without it, which stepDuration turns into a
// duration of 0.
int DemoGroundWaypoints(int Type) {
    const TForgeFlag* Flag = FindFlag(Type, FLAG_BANK);
    return Flag && !Flag->Words.empty() ? Flag->Words.front() : 0;
}

bool DemoTypeBlocks(int Type) { return HasFlag(Type, FLAG_UNPASSABLE); }

TDemoMap BuildDemoMap(const std::string& PlayerName) {
    TDemoMap Map;
    const int x0 = DEMO_ORIGIN_X, y0 = DEMO_ORIGIN_Y;
    // The far corner is included: 1000 + 40 - 1 = 1039 and 1000 + 30 - 1 = 1029.
    const int x1 = x0 + DEMO_WIDTH - 1, y1 = y0 + DEMO_HEIGHT - 1;
    FillGround(Map, x0, y0, x1, y1, DEMO_GRASS);
    FillGround(Map, x0, DEMO_START_Y, x1, DEMO_START_Y + 1, DEMO_STONE_FLOOR);      // the road, east to west
    FillGround(Map, DEMO_START_X + 6, y0, DEMO_START_X + 7, y1, DEMO_STONE_FLOOR);  // and north to south
    FillGround(Map, x0 + 2, y0 + 18, x0 + 8, y0 + 24, DEMO_WATER);
    FillGround(Map, x0 + 9, y0 + 18, x0 + 10, y0 + 24, DEMO_SAND);
    BuildHouse(Map, x0 + 24, y0 + 2, x0 + 32, y0 + 9);
    for (int x : {x0 + 3, x0 + 7, x0 + 14, x0 + 36}) Map.put(x, y0 + 4, DEMO_GROUND_FLOOR, {DEMO_OAK, 0});
    for (int y : {y0 + 16, y0 + 26}) Map.put(x0 + 30, y, DEMO_GROUND_FLOOR, {DEMO_FIR, 0});
    Map.put(x0 + 16, y0 + 20, DEMO_GROUND_FLOOR, {DEMO_BUSH, 0});
    Map.put(x0 + 20, y0 + 15, DEMO_GROUND_FLOOR, {DEMO_BOULDER, 0});
    Map.put(DEMO_START_X + 2, DEMO_START_Y + 3, DEMO_GROUND_FLOOR, {DEMO_GOLD_COIN, 7});
    Map.put(DEMO_START_X - 2, DEMO_START_Y + 3, DEMO_GROUND_FLOOR, {DEMO_PUDDLE, 2});
    Map.put(DEMO_START_X + 1, DEMO_START_Y - 3, DEMO_GROUND_FLOOR, {DEMO_LAMP_POST, 0});
    Map.put(DEMO_BOOK_X, DEMO_BOOK_Y, DEMO_GROUND_FLOOR, {DEMO_BOOK, 0});
    Map.put(DEMO_BOOK_X - 1, DEMO_BOOK_Y, DEMO_GROUND_FLOOR, {DEMO_LETTER, 0});
    // A wall along the north-west corner.
    for (int x = x0; x < x0 + 10; ++x) Map.put(x, y0, DEMO_GROUND_FLOOR, {DEMO_WALL_HORIZONTAL, 0});

    TDemoCreature Player;
    Player.ID = DEMO_PLAYER_ID;
    Player.Name = PlayerName;
    Player.x = DEMO_START_X;
    Player.y = DEMO_START_Y;
    Player.z = DEMO_GROUND_FLOOR;
    Player.Outfit = DEMO_OUTFIT_CITIZEN;
    Player.Colours[0] = 78, Player.Colours[1] = 69, Player.Colours[2] = 58, Player.Colours[3] = 76;
    // The player goes in first: moveMonster passes over index 0 of the creatures.
    Map.addCreature(Player);
    Map.addCreature(Monster(DEMO_FIRST_MONSTER_ID, "mole", DEMO_START_X + 3, DEMO_START_Y - 2, DEMO_OUTFIT_MOLE));
    Map.addCreature(Monster(DEMO_FIRST_MONSTER_ID + 1, "slime", DEMO_START_X - 4, DEMO_START_Y + 4, DEMO_OUTFIT_SLIME));
    TDemoCreature Wisp =
        Monster(DEMO_FIRST_MONSTER_ID + 2, "wisp", DEMO_START_X + 5, DEMO_START_Y + 5, DEMO_OUTFIT_WISP);
    Wisp.LightBrightness = WISP_LIGHT_RADIUS, Wisp.LightColour = WISP_LIGHT_COLOUR;
    Map.addCreature(Wisp);
    // An NPC's name is sent as the client shows it: its talk is matched with its creature by name.
    TDemoCreature Guide = Monster(DEMO_FIRST_MONSTER_ID + 3, "Guide", x0 + 27, y0 + 5, DEMO_OUTFIT_WANDERER);
    // Type 2 keeps moveMonster from moving him.
    Guide.CreatureType = 2;
    Map.addCreature(Guide);
    // CreatureType stays 0, so Bob reaches the client as a player and moveMonster leaves him
    // standing.
    TDemoCreature Bob;
    Bob.ID = DEMO_BOB_ID;
    Bob.Name = "Bob";
    Bob.x = DEMO_BOB_X;
    Bob.y = DEMO_BOB_Y;
    Bob.z = DEMO_GROUND_FLOOR;
    Bob.Outfit = DEMO_OUTFIT_WANDERER;
    Bob.Colours[0] = 10, Bob.Colours[1] = 20, Bob.Colours[2] = 30, Bob.Colours[3] = 40;
    Map.addCreature(Bob);
    return Map;
}
