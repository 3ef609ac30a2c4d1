/*
 * Describes the demo world's items, outfits, effects and missiles as a data set, and can enlarge
 * that set to a wanted number of item types. Small builders make a frame group, animate it and
 * wrap it with a name and flags into a type; the Add functions store these under the numbers from
 * demo_types.h. Numbering the sprites comes last, once all types are in place, because each id
 * depends on the sprite counts before it. The large set starts from the demo set, fills the free
 * item ids with copies and numbers everything again.
 */
#include "tools/forge/demo_world.h"

#include "tools/forge/demo_types.h"

namespace {

// A colour of the 6 x 6 x 6 cube, each channel in steps 0 .. 5.
constexpr int Cube(int Red, int Green, int Blue) { return Red * 36 + Green * 6 + Blue; }

// Works out as 4 * 6 = 24; the highest index the cube can give is Cube(5, 5, 5) = 215.
constexpr int COLOUR_GRASS = Cube(0, 4, 0);
constexpr int COLOUR_STONE = Cube(3, 3, 3);
constexpr int COLOUR_WATER = Cube(0, 2, 4);
constexpr int COLOUR_SAND = Cube(4, 4, 2);
constexpr int COLOUR_WALL = Cube(2, 2, 2);
constexpr int COLOUR_ROOF = Cube(3, 1, 0);
constexpr int COLOUR_ROCK = Cube(1, 1, 1);
constexpr int COLOUR_FLOOR_CHANGE = Cube(5, 5, 0);
constexpr int COLOUR_TREE = Cube(0, 2, 0);
constexpr int COLOUR_FIRE = Cube(5, 3, 1);
constexpr int COLOUR_WARM_WHITE = Cube(5, 5, 4);
constexpr int COLOUR_CANDLE = Cube(5, 4, 2);
constexpr int COLOUR_PALE_BLUE = Cube(3, 4, 5);

// Ground speeds: a higher number is a slower field.
constexpr int SPEED_STONE = 100;
constexpr int SPEED_GRASS = 150;
constexpr int SPEED_SAND = 180;
// Does not fit in one byte, which is fine because the FLAG_BANK parameter is written as a 16-bit
// word.
constexpr int SPEED_WATER = 500;

constexpr int ONE_HANDED = 6;
constexpr int TWO_HANDED = 0;

// The demo market's categories, numbered as the client's market lists them.
enum : int {
    MARKET_ARMOR = 1,
    MARKET_JEWELLERY = 2,
    MARKET_BOOTS = 3,
    MARKET_CONTAINERS = 4,
    MARKET_HELMETS = 7,
    MARKET_LEGS = 8,
    MARKET_LIGHT = 9,
    MARKET_SHIELDS = 13,
    MARKET_TOOLS = 14,
    MARKET_AMMUNITION = 16,
    MARKET_AXES = 17,
    MARKET_DISTANCE = 19,
    MARKET_SWORDS = 20,
};

// Outfits: one pattern column per look direction; a second layer marks the parts that take the outfit colours.
constexpr int DIRECTIONS = 4;
constexpr int OUTFIT_LAYERS = 2;

// Counts and liquids: 4 x 2 patterns.
constexpr int SPREAD_COLUMNS = 4;
constexpr int SPREAD_ROWS = 2;

// Patterns come before the size in the parameters, so a 2 x 2 field object is Still(1, 1, 2, 2),
// while Still(2, 2) is a one-field object with four pictures. Layers and Phases keep their default
// of 1.
TForgeFrameGroup Still(int PatternWidth = 1, int PatternHeight = 1, int Width = 1, int Height = 1) {
    TForgeFrameGroup Group;
    Group.Width = Width;
    Group.Height = Height;
    Group.PatternWidth = PatternWidth;
    Group.PatternHeight = PatternHeight;
    return Group;
}

// Takes the group by value, so the caller's still group remains unchanged and can be used again,
// as Body does.
TForgeFrameGroup Animated(TForgeFrameGroup Group, int Type, int LoopCount, int StartPhase, int Phases,
                          std::uint32_t Minimum, std::uint32_t Maximum) {
    Group.Phases = Phases;
    Group.Animation.Type = Type;
    Group.Animation.LoopCount = LoopCount;
    Group.Animation.StartPhase = StartPhase;
    // One pair per phase, which WriteFrameGroup insists on; a Phases changed later without this
    // list would make it throw.
    Group.Animation.Durations.assign(Phases, {Minimum, Maximum});
    return Group;
}

// The help lens's texts for things on the map.
constexpr int HELP_LADDERS = 1100;
constexpr int HELP_STAIRS = 1106;

constexpr int PER_INSTANCE = 0;
constexpr int WITH_CLOCK = 1;
constexpr int ENDLESS = 0;
constexpr int ONCE = 1;
// Shares the value -1 with RANDOM_START but belongs to another field: the loop count is written as
// 32 bits, the start phase as one byte.
constexpr int BACK_AND_FORTH = -1;
constexpr int RANDOM_START = -1;

// Puts the picture in group 0, the one group WriteType accepts for anything but an outfit. Effects
// and missiles are therefore built through here as well.
TForgeType Item(std::string Name, std::vector<TForgeFlag> Flags, TForgeFrameGroup Group = Still()) {
    TForgeType Type;
    Type.Name = std::move(Name);
    Type.Flags = std::move(Flags);
    Type.FrameGroups[0] = std::move(Group);
    return Type;
}

// Changes the type in place and returns the same reference. Callers pass the result of an
// assignment to Items[ID], which refers to the stored entry, so the market data lands in the map
// and not in a temporary. ShowAs, Professions and MinimumLevel stay 0.
TForgeType& Sold(TForgeType& Type, int ID, int Category) {
    Type.InMarket = true;
    Type.Market.Category = Category;
    Type.Market.TradeAs = ID;
    return Type;
}

void AddGrounds(std::map<int, TForgeType>& Items) {
    Items[DEMO_GRASS] = Item(
        "grass", {{FLAG_BANK, {SPEED_GRASS}}, {FLAG_AUTOMAP, {COLOUR_GRASS}}, {FLAG_FULL_GROUND, {}}}, Still(2, 2));
    Items[DEMO_STONE_FLOOR] =
        Item("stone floor", {{FLAG_BANK, {SPEED_STONE}}, {FLAG_AUTOMAP, {COLOUR_STONE}}, {FLAG_FULL_GROUND, {}}});
    // Four patterns in four phases make 16 sprites. Equal minimum and maximum durations give each
    // phase a fixed length.
    Items[DEMO_WATER] = Item(
        "water",
        {{FLAG_BANK, {SPEED_WATER}}, {FLAG_UNPASSABLE, {}}, {FLAG_AUTOMAP, {COLOUR_WATER}}, {FLAG_FULL_GROUND, {}}},
        Animated(Still(2, 2), WITH_CLOCK, ENDLESS, 0, 4, 500, 500));
    Items[DEMO_SAND] =
        Item("sand", {{FLAG_BANK, {SPEED_SAND}}, {FLAG_AUTOMAP, {COLOUR_SAND}}, {FLAG_FULL_GROUND, {}}}, Still(2, 2));
    Items[DEMO_ROOF] =
        Item("roof", {{FLAG_BANK, {SPEED_STONE}}, {FLAG_AUTOMAP, {COLOUR_ROOF}}, {FLAG_FULL_GROUND, {}}});
    // Has no FLAG_BANK, as it is not a ground itself but lies on one.
    Items[DEMO_SAND_BORDER] = Item("sand border", {{FLAG_CLIP, {}}, {FLAG_UNMOVABLE, {}}}, Still(DIRECTIONS));
}

void AddObstacles(std::map<int, TForgeType>& Items) {
    const std::vector<TForgeFlag> Wall = {
        {FLAG_BOTTOM, {}}, {FLAG_UNPASSABLE, {}}, {FLAG_UNMOVABLE, {}}, {FLAG_AUTOMAP, {COLOUR_WALL}}};
    auto WallWith = [&](EForgeFlag Hook) {
        // Works on a copy, so that Wall stays without a hook for the corner piece below.
        std::vector<TForgeFlag> Flags = Wall;
        Flags.push_back({Hook, {}});
        return Flags;
    };
    Items[DEMO_WALL_HORIZONTAL] = Item("wall", WallWith(FLAG_HOOK_SOUTH));
    Items[DEMO_WALL_VERTICAL] = Item("wall", WallWith(FLAG_HOOK_EAST));
    Items[DEMO_WALL_CORNER] = Item("wall", Wall);
    Items[DEMO_BOULDER] =
        Item("boulder", {{FLAG_UNPASSABLE, {}}, {FLAG_UNMOVABLE, {}}, {FLAG_AVOID, {}}, {FLAG_AUTOMAP, {COLOUR_ROCK}}});
    // Blocks the way but lacks FLAG_UNMOVABLE, unlike the boulder above.
    Items[DEMO_TABLE] = Item("table", {{FLAG_UNPASSABLE, {}}, {FLAG_HEIGHT, {8}}});
    Items[DEMO_CHAIR] = Item("chair", {{FLAG_AVOID, {}}, {FLAG_ROTATE, {}}}, Still(DIRECTIONS));
    // Must not get FLAG_UNPASSABLE, since stairs are there to be walked on; FLAG_AVOID is set
    // instead.
    Items[DEMO_STAIRS_DOWN] = Item("stairs", {{FLAG_CLIP, {}},
                                              {FLAG_UNMOVABLE, {}},
                                              {FLAG_AVOID, {}},
                                              {FLAG_AUTOMAP, {COLOUR_FLOOR_CHANGE}},
                                              {FLAG_LENS_HELP, {HELP_STAIRS}}});
    Items[DEMO_LADDER_UP] = Item("ladder", {{FLAG_BOTTOM, {}},
                                            {FLAG_UNMOVABLE, {}},
                                            {FLAG_FORCE_USE, {}},
                                            {FLAG_AUTOMAP, {COLOUR_FLOOR_CHANGE}},
                                            {FLAG_LENS_HELP, {HELP_LADDERS}}});
    const std::vector<TForgeFlag> Tree = {{FLAG_BOTTOM, {}},
                                          {FLAG_UNPASSABLE, {}},
                                          {FLAG_UNMOVABLE, {}},
                                          {FLAG_REDRAW_NEIGHBOURS, {}},
                                          {FLAG_AUTOMAP, {COLOUR_TREE}}};
    // Four sprites, one for each field covered; the encoder adds a size byte of 64 for these.
    Items[DEMO_OAK] = Item("oak", Tree, Still(1, 1, 2, 2));
    Items[DEMO_FIR] = Item("fir", Tree, Still(1, 1, 2, 2));
    Items[DEMO_BUSH] = Item("bush", {{FLAG_UNPASSABLE, {}}, {FLAG_UNMOVABLE, {}}, {FLAG_AUTOMAP, {COLOUR_TREE}}});
}

void AddBelongings(std::map<int, TForgeType>& Items) {
    const TForgeFlag Take = {FLAG_TAKEABLE, {}};
    Sold(Items[DEMO_BACKPACK] = Item("backpack", {{FLAG_CONTAINER, {}}, Take}), DEMO_BACKPACK, MARKET_CONTAINERS);
    Items[DEMO_CHEST] = Item("chest", {{FLAG_CONTAINER, {}}, {FLAG_UNPASSABLE, {}}, {FLAG_UNMOVABLE, {}}});

    // Eight pictures in all, shared as a layout by coins, flask, puddle and arrows; each type
    // still gets sprite ids of its own.
    const TForgeFrameGroup Spread = Still(SPREAD_COLUMNS, SPREAD_ROWS);
    Items[DEMO_COPPER_COIN] = Item("copper coin", {{FLAG_CUMULATIVE, {}}, Take}, Spread);
    Items[DEMO_SILVER_COIN] = Item("silver coin", {{FLAG_CUMULATIVE, {}}, Take}, Spread);
    Items[DEMO_GOLD_COIN] = Item("gold coin", {{FLAG_CUMULATIVE, {}}, Take}, Spread);

    Sold(Items[DEMO_FLASK] = Item("flask", {{FLAG_LIQUID_CONTAINER, {}}, {FLAG_MULTI_USE, {}}, Take}, Spread),
         DEMO_FLASK, MARKET_TOOLS);
    // Used on oneself or on another creature.
    for (int ID : {DEMO_MANA_FLASK, DEMO_HEALING_FLASK}) {
        // The healing flask has the highest item id, 7876. It alone stretches the encoded item
        // table to 7777 entries, from 100 on, with unused types in the gaps.
        Sold(Items[ID] = Item(ID == DEMO_MANA_FLASK ? "mana flask" : "healing flask",
                              {{FLAG_CUMULATIVE, {}}, {FLAG_MULTI_USE, {}}, Take}),
             ID, MARKET_TOOLS);
    }
    Items[DEMO_PUDDLE] = Item("puddle", {{FLAG_CLIP, {}}, {FLAG_LIQUID_POOL, {}}, {FLAG_UNMOVABLE, {}}}, Spread);

    // Only the first entry names std::pair: the list's element type is deduced from it, and the
    // plain braces after it convert to that type.
    for (auto [ID, Name] : {std::pair{DEMO_ROPE, "rope"},
                            {DEMO_SHOVEL, "shovel"},
                            {DEMO_PICK, "pick"},
                            {DEMO_FISHING_ROD, "fishing rod"}}) {
        Sold(Items[ID] = Item(Name, {{FLAG_MULTI_USE, {}}, Take}), ID, MARKET_TOOLS);
    }

    Sold(Items[DEMO_SWORD] = Item("sword", {Take, {FLAG_EQUIPMENT, {ONE_HANDED}}}), DEMO_SWORD, MARKET_SWORDS);
    Sold(Items[DEMO_AXE] = Item("axe", {Take, {FLAG_EQUIPMENT, {ONE_HANDED}}}), DEMO_AXE, MARKET_AXES);
    Sold(Items[DEMO_BOW] = Item("bow", {Take, {FLAG_EQUIPMENT, {TWO_HANDED}}}), DEMO_BOW, MARKET_DISTANCE);
    Sold(Items[DEMO_ARROW] = Item("arrow", {{FLAG_CUMULATIVE, {}}, Take}, Spread), DEMO_ARROW, MARKET_AMMUNITION);

    // The first entry fixes the tuple type for the rest, as with the tools above. The id also
    // serves as the trade number in Sold.
    for (auto [ID, Name, Category] : {std::tuple{DEMO_HELMET, "helmet", MARKET_HELMETS},
                                      {DEMO_AMULET, "amulet", MARKET_JEWELLERY},
                                      {DEMO_ARMOR, "armor", MARKET_ARMOR},
                                      {DEMO_SHIELD, "shield", MARKET_SHIELDS},
                                      {DEMO_LEGS, "legs", MARKET_LEGS},
                                      {DEMO_BOOTS, "boots", MARKET_BOOTS},
                                      {DEMO_RING, "ring", MARKET_JEWELLERY}}) {
        Sold(Items[ID] = Item(Name, {Take}), ID, Category);
    }
}

void AddLightsAndTexts(std::map<int, TForgeType>& Items) {
    const TForgeFlag Take = {FLAG_TAKEABLE, {}};
    // The parameters of FLAG_LIGHT go out in this order, brightness and then colour index. The
    // random start and the range of 150 to 250 keep torches from flickering in step.
    Sold(Items[DEMO_TORCH] = Item("torch", {Take, {FLAG_LIGHT, {6, COLOUR_FIRE}}},
                                  Animated(Still(), PER_INSTANCE, ENDLESS, RANDOM_START, 3, 150, 250)),
         DEMO_TORCH, MARKET_LIGHT);
    // One pattern column for each way of hanging: none, on a south hook, on an east hook.
    Items[DEMO_WALL_TORCH] = Item("wall torch", {{FLAG_HANG, {}}, {FLAG_UNMOVABLE, {}}, {FLAG_LIGHT, {7, COLOUR_FIRE}}},
                                  Animated(Still(3), WITH_CLOCK, ENDLESS, 0, 3, 200, 200));
    // One field wide and two high: two sprites, and a size byte of 64 taken from the longer side.
    Items[DEMO_LAMP_POST] =
        Item("lamp post", {{FLAG_UNPASSABLE, {}}, {FLAG_UNMOVABLE, {}}, {FLAG_LIGHT, {8, COLOUR_WARM_WHITE}}},
             Still(1, 1, 1, 2));
    Sold(Items[DEMO_CANDLE] = Item("candle", {Take, {FLAG_LIGHT, {3, COLOUR_CANDLE}}}), DEMO_CANDLE, MARKET_LIGHT);
    Items[DEMO_LETTER] = Item("letter", {Take, {FLAG_WRITE, {512}}});
    Items[DEMO_BOOK] = Item("book", {Take, {FLAG_WRITE_ONCE, {1024}}});
}

// Takes the whole group map, unlike Item, because an outfit may have several groups or lack group
// 0.
TForgeType Creature(std::string Name, std::vector<TForgeFlag> Flags, std::map<int, TForgeFrameGroup> Groups) {
    TForgeType Type;
    Type.Name = std::move(Name);
    Type.Flags = std::move(Flags);
    Type.FrameGroups = std::move(Groups);
    return Type;
}

// Standing still shows one picture per direction; a step runs through four.
std::map<int, TForgeFrameGroup> Body(int Layers, int AddOns, int Size = 1) {
    // Row 0 of the pattern is the body, and each add-on brings one more row. The citizen, with two
    // add-ons and two layers, needs 4 * 3 * 2 = 24 sprites to stand and 96 for its four step
    // phases.
    TForgeFrameGroup Standing = Still(DIRECTIONS, 1 + AddOns, Size, Size);
    Standing.Layers = Layers;
    return {{0, Standing}, {1, Animated(Standing, PER_INSTANCE, ENDLESS, 0, 4, 100, 100)}};
}

void AddOutfits(std::vector<TForgeType>& Outfits) {
    // Outfit numbers start at 1 and the vector at 0, hence the - 1 on each line. An outfit's
    // position decides its number in the file, and an entry left unset would be written with no
    // frame groups.
    Outfits.resize(DEMO_OUTFIT_COUNT);
    Outfits[DEMO_OUTFIT_CITIZEN - 1] = Creature("citizen", {}, Body(OUTFIT_LAYERS, 2));
    Outfits[DEMO_OUTFIT_WANDERER - 1] = Creature("wanderer", {}, Body(OUTFIT_LAYERS, 1));
    Outfits[DEMO_OUTFIT_MOLE - 1] = Creature("mole", {}, Body(1, 0));
    // Group 1 without group 0 passes WriteType only because outfits list their group ids.
    Outfits[DEMO_OUTFIT_SLIME - 1] =
        Creature("slime", {}, {{1, Animated(Still(DIRECTIONS), PER_INSTANCE, BACK_AND_FORTH, 0, 3, 120, 120)}});
    Outfits[DEMO_OUTFIT_OGRE - 1] = Creature("ogre", {{FLAG_DISPLACEMENT, {8, 8}}}, Body(1, 0, 2));
    // Only group 0, which is itself animated.
    Outfits[DEMO_OUTFIT_WISP - 1] =
        Creature("wisp", {{FLAG_LIGHT, {4, COLOUR_PALE_BLUE}}},
                 {{0, Animated(Still(DIRECTIONS), WITH_CLOCK, BACK_AND_FORTH, 0, 3, 180, 180)}});
}

TForgeType Effect(std::string Name, std::vector<TForgeFlag> Flags, int Phases, std::uint32_t Duration) {
    // Plays through once with equal phases, so its length is Phases * Duration: smoke takes 4 *
    // 120 = 480.
    return Item(std::move(Name), std::move(Flags),
                Animated(Still(), PER_INSTANCE, ONCE, 0, Phases, Duration, Duration));
}

void AddEffects(std::vector<TForgeType>& Effects) {
    // Numbered from 1 like the outfits. Here an entry left unset would make the encoder throw, as
    // it has no group 0.
    Effects.resize(DEMO_EFFECT_COUNT);
    Effects[DEMO_EFFECT_SPARKLE - 1] = Effect("sparkle", {}, 3, 100);
    Effects[DEMO_EFFECT_SMOKE - 1] = Effect("smoke", {}, 4, 120);
    Effects[DEMO_EFFECT_FIRE - 1] = Effect("fire", {{FLAG_LIGHT, {5, COLOUR_FIRE}}}, 3, 100);
    Effects[DEMO_EFFECT_BLOOD - 1] = Effect("blood", {}, 3, 100);
    Effects[DEMO_EFFECT_TELEPORT - 1] = Effect("teleport", {{FLAG_TOP_EFFECT, {}}}, 4, 100);
}

// A 3 x 3 pattern: one picture for each of the eight directions of flight around an unused centre.
void AddMissiles(std::vector<TForgeType>& Missiles) {
    Missiles.resize(DEMO_MISSILE_COUNT);
    // All nine cells get sprite ids, the unused centre included, so the sprites supplied must
    // count it too.
    Missiles[DEMO_MISSILE_ARROW - 1] = Item("arrow", {}, Still(3, 3));
    Missiles[DEMO_MISSILE_FIREBALL - 1] = Item("fireball", {{FLAG_LIGHT, {4, COLOUR_FIRE}}}, Still(3, 3));
    Missiles[DEMO_MISSILE_STONE - 1] = Item("stone", {}, Still(3, 3));
}

}  // namespace

TForgeDataSet DemoDataSet() {
    TForgeDataSet DataSet;
    DataSet.Signature = DEMO_DAT_SIGNATURE;
    AddGrounds(DataSet.Items);
    AddObstacles(DataSet.Items);
    AddBelongings(DataSet.Items);
    AddLightsAndTexts(DataSet.Items);
    AddOutfits(DataSet.Outfits);
    AddEffects(DataSet.Effects);
    AddMissiles(DataSet.Missiles);
    // Has to follow all the Add calls: a type added afterwards would keep first sprite 0 and share
    // its ids with others.
    NumberSprites(DataSet);
    return DataSet;
}

TForgeDataSet LargeDataSet(int Types) {
    TForgeDataSet DataSet = DemoDataSet();
    std::vector<TForgeType> Patterns;
    // A separate copy keeps the choice to the demo's own 47 items, in id order, while the map
    // grows in the loop below.
    for (const auto& [ID, Type] : DataSet.Items) Patterns.push_back(Type);
    // With Types = 1000 the last id filled is 1099. The healing flask at 7876 stays in the set
    // even so, and the encoder still writes unused types between the two.
    const int LastType = FIRST_ITEM_TYPE + Types - 1;
    // Every number up to the last is a real type: the gaps of the demo's table are filled too.
    for (int ID = FIRST_ITEM_TYPE, Next = 0; ID <= LastType; ++ID) {
        if (DataSet.Items.contains(ID)) continue;
        // Next advances only when a gap is filled, so the patterns are used in turn: 106, the
        // first gap, becomes grass like 100, and 107 stone floor like 101. After the last pattern
        // it begins again with the first.
        TForgeType Type = Patterns[Next++ % Patterns.size()];
        // The copy would otherwise still trade under its pattern's id. Its name is kept, so
        // several market entries can carry the same one.
        if (Type.InMarket) Type.Market.TradeAs = ID;
        DataSet.Items[ID] = std::move(Type);
    }
    // The copies still hold their patterns' sprite ids, and the new items push back all that
    // follows them, outfits, effects and missiles included. Numbering starts again from 1 and
    // overwrites each earlier id.
    NumberSprites(DataSet);
    return DataSet;
}
