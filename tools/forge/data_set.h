// The forge's description of a data set of object types, and its encoding as an object-type data file.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Flag codes of the object-type data file.
enum EForgeFlag : int {
    FLAG_BANK = 0,    // u16 waypoints
    FLAG_CLIP = 1,    // stack layer 1
    FLAG_BOTTOM = 2,  // stack layer 2
    FLAG_TOP = 3,     // stack layer 3
    FLAG_CONTAINER = 4,
    FLAG_CUMULATIVE = 5,
    FLAG_FORCE_USE = 6,
    FLAG_MULTI_USE = 7,
    FLAG_WRITE = 8,       // u16 maximum text length
    FLAG_WRITE_ONCE = 9,  // u16 maximum text length
    FLAG_LIQUID_CONTAINER = 10,
    FLAG_LIQUID_POOL = 11,
    FLAG_UNPASSABLE = 12,
    FLAG_UNMOVABLE = 13,
    FLAG_NO_ROOF_TEST = 14,
    FLAG_AVOID = 16,
    FLAG_TAKEABLE = 17,
    FLAG_HANG = 18,
    FLAG_HOOK_SOUTH = 19,
    FLAG_HOOK_EAST = 20,
    FLAG_ROTATE = 21,
    FLAG_LIGHT = 22,  // u16 brightness, u16 colour index
    FLAG_DONT_HIDE = 23,
    FLAG_TRANSLUCENT = 24,
    FLAG_DISPLACEMENT = 25,  // u16 x, u16 y
    FLAG_HEIGHT = 26,        // u16 elevation
    FLAG_REDRAW_NEIGHBOURS = 27,
    FLAG_AUTOMAP = 29,    // u16 colour index
    FLAG_LENS_HELP = 30,  // u16 help number
    FLAG_FULL_GROUND = 31,
    FLAG_IGNORE_LOOK = 32,
    FLAG_EQUIPMENT = 33,  // u16: 6 one-handed, 0 two-handed
    FLAG_MARKET = 34,     // market record
    FLAG_WRAP = 36,
    FLAG_UNWRAP = 37,
    FLAG_TOP_EFFECT = 38,
    FLAG_END = 255,
};

struct TForgeFlag {
    EForgeFlag Code;
    std::vector<int> Words;  // the u16 parameters, in file order
};

struct TForgeMarket {
    int Category = 0;
    int TradeAs = 0;
    int ShowAs = 0;
    int Professions = 0;
    int MinimumLevel = 0;
};

struct TForgeAnimation {
    int Type = 0;                                                    // 0 per instance, 1 with the clock
    int LoopCount = 0;                                               // negative back and forth, 0 endless
    int StartPhase = 0;                                              // from 0; -1 random
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Durations;  // minimum, maximum per phase
};

struct TForgeFrameGroup {
    int Width = 1;
    int Height = 1;
    int Layers = 1;
    int PatternWidth = 1;
    int PatternHeight = 1;
    int PatternDepth = 1;
    int Phases = 1;
    TForgeAnimation Animation;      // written when Phases > 1
    std::uint32_t FirstSprite = 0;  // set by NumberSprites: the group's sprites follow one another from here

    int spriteCount() const { return Width * Height * Layers * PatternWidth * PatternHeight * PatternDepth * Phases; }
    int exactSize() const { return 32 * (Width > Height ? Width : Height); }
};

struct TForgeType {
    std::string Name;  // written only with a market record, where it must be shorter than 30
    std::vector<TForgeFlag> Flags;
    bool InMarket = false;
    TForgeMarket Market;
    std::map<int, TForgeFrameGroup> FrameGroups;  // items, effects, missiles: group 0 only
};

struct TForgeDataSet {
    std::uint32_t Signature = 0;
    std::map<int, TForgeType> Items;  // ids from 100; missing ids are written as types without anything
    std::vector<TForgeType> Outfits;  // numbered from 1
    std::vector<TForgeType> Effects;
    std::vector<TForgeType> Missiles;
};

constexpr int FIRST_ITEM_TYPE = 100;

// Gives every sprite of every frame group its own id, from 1, in file order.
void NumberSprites(TForgeDataSet& DataSet);
// The complete data file; the sprites must have been numbered.
std::vector<std::uint8_t> EncodeDataFile(const TForgeDataSet& DataSet);
