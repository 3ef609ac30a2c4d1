// The numbers of the demo world's item types, outfits, effects and missiles, shared by the forge that writes
// them and the test server that sends them.
#pragma once
#include <cstdint>

constexpr std::uint32_t DEMO_DAT_SIGNATURE = 0x4F564B01;
constexpr std::uint32_t DEMO_SPR_SIGNATURE = 0x4F565301;
constexpr std::uint32_t DEMO_PIC_SIGNATURE = 0x4F565001;

// Item types, grouped by tens; ids between the groups exist as types without flags or pictures.
enum : int {
    // Grounds: every map field starts with one.
    DEMO_GRASS = 100,
    DEMO_STONE_FLOOR = 101,
    DEMO_WATER = 102,  // not walkable, animated with the clock
    DEMO_SAND = 103,
    DEMO_SAND_BORDER = 104,  // lies on the ground under everything else, along the edge of sand
    DEMO_ROOF = 105,         // covers a house

    // Walls and other things in the way.
    DEMO_WALL_HORIZONTAL = 110,  // hanging objects face south on it
    DEMO_WALL_VERTICAL = 111,    // hanging objects face east on it
    DEMO_WALL_CORNER = 112,
    DEMO_BOULDER = 113,
    DEMO_TABLE = 114,  // raises what lies on it
    DEMO_CHAIR = 115,  // can be rotated: one pattern column per direction

    // Floor changes.
    DEMO_STAIRS_DOWN = 120,
    DEMO_LADDER_UP = 121,

    // Plants.
    DEMO_OAK = 125,  // 2 x 2 fields
    DEMO_FIR = 126,  // 2 x 2 fields
    DEMO_BUSH = 127,

    // Containers.
    DEMO_BACKPACK = 130,
    DEMO_CHEST = 131,

    // Money: stackable, the picture follows the count.
    DEMO_COPPER_COIN = 135,
    DEMO_SILVER_COIN = 136,
    DEMO_GOLD_COIN = 137,

    // Liquids: the data is a liquid number, the picture follows it.
    DEMO_FLASK = 140,
    DEMO_PUDDLE = 141,

    // Tools: used with a target.
    DEMO_ROPE = 145,
    DEMO_SHOVEL = 146,
    DEMO_PICK = 147,
    DEMO_FISHING_ROD = 148,

    // Weapons.
    DEMO_SWORD = 150,
    DEMO_AXE = 151,
    DEMO_BOW = 152,    // needs both hands
    DEMO_ARROW = 153,  // stackable ammunition

    // Worn items, one for each body slot that the weapons, the backpack and the arrows leave.
    DEMO_HELMET = 160,
    DEMO_AMULET = 161,
    DEMO_ARMOR = 162,
    DEMO_SHIELD = 163,
    DEMO_LEGS = 164,
    DEMO_BOOTS = 165,
    DEMO_RING = 166,

    // Light sources.
    DEMO_TORCH = 170,       // flickers on its own
    DEMO_WALL_TORCH = 171,  // hangs on a wall; all of them flicker together
    DEMO_LAMP_POST = 172,   // 1 x 2 fields
    DEMO_CANDLE = 173,

    // Texts.
    DEMO_LETTER = 175,  // can be rewritten
    DEMO_BOOK = 176,    // can be written once

    // Flasks far above the other types: the numbers the starting hotkeys of every vocation use on the player.
    DEMO_MANA_FLASK = 268,
    DEMO_HEALING_FLASK = 7876,

    DEMO_MAX_ITEM_TYPE = 7876,
};

// Outfits.
enum : int {
    DEMO_OUTFIT_CITIZEN = 1,   // player outfit with two add-ons
    DEMO_OUTFIT_WANDERER = 2,  // player outfit with one add-on
    DEMO_OUTFIT_MOLE = 3,
    DEMO_OUTFIT_SLIME = 4,  // has only a moving frame group
    DEMO_OUTFIT_OGRE = 5,   // 2 x 2 fields
    DEMO_OUTFIT_WISP = 6,   // gives light
    DEMO_OUTFIT_COUNT = 6,
};

// Graphical effects.
enum : int {
    DEMO_EFFECT_SPARKLE = 1,
    DEMO_EFFECT_SMOKE = 2,
    DEMO_EFFECT_FIRE = 3,  // gives light
    DEMO_EFFECT_BLOOD = 4,
    DEMO_EFFECT_TELEPORT = 5,
    DEMO_EFFECT_COUNT = 5,
};

// Missiles.
enum : int {
    DEMO_MISSILE_ARROW = 1,
    DEMO_MISSILE_FIREBALL = 2,  // gives light
    DEMO_MISSILE_STONE = 3,
    DEMO_MISSILE_COUNT = 3,
};
